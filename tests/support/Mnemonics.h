#pragma once
// The Alt keys of a window as the clerk meets them: each control's mnemonic (the letter after
// "&" in a button's caption, a tab's caption, a group box's title, a label that stands for a
// control), and the keys that more than one control of the window claims. Qt gives such a key
// to none of them (a button only takes the focus), so a clash leaves a control without its key.
//
// A control counts unless it or a parent of it is hidden on purpose; the pages of a tab
// control count all, whichever is in front, since the clerk brings each forward.
#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace vorna::test {

// Hidden on purpose: hidden itself, or inside a hidden parent other than a tab page.
inline bool hiddenOnPurpose(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        const bool tabPage = qobject_cast<const QStackedWidget *>(w->parentWidget()) != nullptr;
        if (w->isHidden() && !tabPage)
            return true;
    }
    return false;
}

// "Alt+B" → the controls of `window` that claim it ("B_Exclui '&Borra'"), for every key.
inline QMap<QString, QStringList> mnemonicsOf(QWidget *window)
{
    QMap<QString, QStringList> keys;
    const auto add = [&](const QString &text, const QString &owner) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            keys[key.toString()] << QStringLiteral("%1 '%2'").arg(owner, text);
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window || hiddenOnPurpose(w, window))
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            add(button->text(), button->objectName());
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    add(tabs->tabText(i), tabs->parentWidget()->objectName());
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            add(group->title(), group->objectName());
        } else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy()) {
            add(label->text(), label->objectName());
        }
    }
    return keys;
}

// The keys claimed twice or more, one line each: "Alt+B: B_Exclui '&Borra', B_Bloquear '&Bloquear'".
inline QStringList mnemonicClashes(QWidget *window)
{
    QStringList clashes;
    const QMap<QString, QStringList> keys = mnemonicsOf(window);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        if (it.value().size() > 1)
            clashes << it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
    return clashes;
}

} // namespace vorna::test
