// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QString>

class QTranslator;

namespace quellon {

// Qt's own texts (the buttons of message boxes, the file dialogs) in the
// language of the active language file: the file names its language in
// section "language", key "locale", and Qt's translation for it
// (qtbase_<locale>.qm from Qt's translation folder) is put in place of the
// previous one. A file without that key, or a language Qt has no translation
// for, leaves Qt's texts English.
class QtTranslations {
public:
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    void Follow(const QString& languageFile);

    // The locale whose translation is in place; empty for Qt's English.
    const QString& Locale() const { return locale_; }

private:
    void Remove();

    std::unique_ptr<QTranslator> translator_;
    QString locale_;
};

}  // namespace quellon
