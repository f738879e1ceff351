// The wait cursor comes back off on every path, and nested guards keep it on until the
// outermost one ends.
#include "ScriptedDialogs.h"
#include "ui/ActionGuard.h"
#include "ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

bool waiting()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

} // namespace

TEST(WaitCursor, IsRestoredWhenTheActionFails)
{
    const ui::ExceptionHandler previous = ui::setExceptionHandler([](const std::exception &) {});
    bool insideWaiting = false;
    ui::guarded([&] {
        ui::WaitCursor wait;
        insideWaiting = waiting();
        throw std::runtime_error("consulta falhou");
    });
    ui::setExceptionHandler(previous);
    EXPECT_TRUE(insideWaiting);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(WaitCursor, NestedGuardsKeepTheHourglassUntilTheOutermostEnds)
{
    {
        ui::WaitCursor outer;
        {
            ui::WaitCursor inner;
            EXPECT_TRUE(waiting());
        }
        EXPECT_TRUE(waiting());
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
