#pragma once
// Drives a modal form from a test: the step runs inside the nested event loop that showing
// the form opens.
#include <QApplication>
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

} // namespace vorna::test
