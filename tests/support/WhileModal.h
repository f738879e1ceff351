#pragma once
// Drives a modal form from a test: the step runs inside the nested event loop that showing
// the form opens.
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace vorna::test {

// Runs `step` inside the nested loop of the modal form that `show` opens. A step that
// leaves the form open fails the test and closes it, so that the test goes on.
inline void whileModal(QWidget *form, const std::function<void()> &show, const std::function<void()> &step)
{
    bool ran = false;
    QTimer::singleShot(0, form, [&] {
        ran = true;
        QApplication::setActiveWindow(form);
        step();
        if (form->isVisible()) {
            ADD_FAILURE() << "the step left the form open";
            form->hide();
        }
    });
    show();
    EXPECT_TRUE(ran) << "the form was not shown modally";
}

// Runs `step` inside the loop of `form` the next time it is shown (a modal form that comes
// back, say after a refusal). Call it while the form is up; as whileModal, a step that leaves
// the form open fails the test and closes it.
inline void whenShownAgain(QWidget *form, const std::function<void()> &step)
{
    struct OnShow : QObject {
        std::function<void()> step;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show) {
                auto *form = static_cast<QWidget *>(watched);
                form->removeEventFilter(this);
                QTimer::singleShot(0, form, [form, step = step, self = QPointer<QObject>(this)] {
                    step();
                    if (form->isVisible()) {
                        ADD_FAILURE() << "the step left the form open";
                        form->hide();
                    }
                    delete self.data();
                });
            }
            return false;
        }
    };
    auto *filter = new OnShow;
    filter->setParent(form);
    filter->step = step;
    form->installEventFilter(filter);
}

} // namespace vorna::test
