// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace quellon {

// The udev rule for the instrument's adapter (access for the seat's user and
// the dialout group, no ModemManager, latency timer 1 ms, the answers' closing
// carriage return as event character). One file, shipped beside the program;
// the package installs it among the system's rules, the Help menu's tool
// copies it to /etc when no package has. Numbered below logind's 73, which
// applies the "uaccess" tag.
inline constexpr const char* kAdapterRuleName = "70-quellon-adapter.rules";

// The first line the Help menu's tool puts above its copy of the rule, so that
// its remover takes that copy and nothing else.
inline constexpr const char* kRuleCopyMark =
    "# Installed by Quellon-view's ftdi_driver; its FTClean removes it.";

// The latency timer the rule sets. An adapter with a longer timer holds every
// short answer until the timer runs out, which makes a full read take minutes.
inline constexpr int kFastLatencyTimerMs = 1;

// The folders udev reads rules from, the administrator's first.
QStringList DefaultUdevRuleFolders();

struct AdapterRuleState {
    enum class Kind {
        Missing,    // in none of the folders
        Installed,  // as shipped with this program
        Different,  // a rule of that name, but not the one shipped (an older version)
    };
    Kind Found = Kind::Missing;
    QString Path;  // the rule found, empty when missing
};

// Looks for the rule in the folders, in order, and compares the first found
// with the shipped file, as it is or as the Help menu's tool copies it (when
// the shipped file cannot be read, any rule found counts as installed).
AdapterRuleState FindAdapterRule(const QStringList& ruleFolders, const QString& shippedRule);

}  // namespace quellon
