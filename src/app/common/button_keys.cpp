// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/common/button_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QObject>

namespace quellon {

namespace {

class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!enter || modifiers != Qt::NoModifier || button == nullptr || !button->isEnabled()) {
            return false;
        }
        button->click();
        return true;
    }
};

}  // namespace

void PressButtonsOnEnter(QWidget& root) {
    auto* filter = new EnterPressesButton(&root);
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        // A check box keeps Space alone: Enter would tick it by surprise.
        if (!button->isCheckable()) {
            button->installEventFilter(filter);
        }
    }
}

}  // namespace quellon
