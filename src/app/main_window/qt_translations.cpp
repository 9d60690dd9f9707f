// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "settings/language_keys.h"

namespace quellon {

// Keeps at most one Qt translator installed and exchanges it when the language file names another
// locale. The translator and locale_ are set and cleared together, so an empty locale_ means that
// none is in place.
QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations() {
    Remove();
}

void QtTranslations::Remove() {
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    locale_.clear();
}

void QtTranslations::Follow(const QString& languageFile) {
    // Optional: older language files do not name their language.
    const QString locale = AnsiToUnicode(
        ReadIniStringQuietly(languageFile, "language", kLocaleKey).value_or(std::string()));
    // Switching between files of the same locale keeps the installed translator.
    if (locale == locale_) {
        return;
    }
    // Done before loading, so a locale without a translation falls back to English instead of
    // keeping the previous language.
    Remove();
    if (locale.isEmpty()) {
        return;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + locale,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    // Set only on success, so a locale that failed to load is tried again at the next call.
    locale_ = locale;
}

}  // namespace quellon
