// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace quellon {

// The simulator's end of a pseudo-terminal pair, in raw mode. The simulator
// also keeps the other end open itself, so the line stays up while the
// program under test closes and reopens the port between conversations.
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // False with Error() set when no terminal could be made.
    bool Open();
    void Close();

    int MasterFd() const { return master_; }
    const std::string& DevicePath() const { return devicePath_; }
    const std::string& Error() const { return error_; }

private:
    bool Fail(const std::string& what);

    int master_ = -1;
    int slave_ = -1;
    std::string devicePath_;
    std::string error_;
};

}  // namespace quellon
