#include "ui/WindowLayout.h"

#include "ui/data/DBGrid.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVariantMap>
#include <QWidget>

namespace ui {

namespace {

const QString kGrupo = QStringLiteral("Janelas/");
const QString kGuardiao = QStringLiteral("WindowLayoutKeeper");

QString chave(const QWidget *window, const QString &item)
{
    return kGrupo + window->objectName() + QLatin1Char('/') + item;
}

QString chaveGrade(const QWidget *window, const DBGrid *grid)
{
    return chave(window, QStringLiteral("Grades/") + grid->objectName());
}

// The grids of the window (not of the windows it owns) whose columns the form gives, named.
QList<DBGrid *> gradesGuardadas(const QWidget *window)
{
    QList<DBGrid *> grades;
    for (DBGrid *grid : window->findChildren<DBGrid *>()) {
        if (grid->window() == window && !grid->objectName().isEmpty() && !grid->dataModel()->defaultColumns())
            grades << grid;
    }
    return grades;
}

// Saves the window's layout whenever the window is hidden.
class LayoutKeeper : public QObject {
public:
    explicit LayoutKeeper(QWidget *window) : QObject(window)
    {
        setObjectName(kGuardiao);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched == parent() && !event->spontaneous())
            saveWindowLayout(static_cast<QWidget *>(watched));
        return false;
    }
};

void centre(QWidget *window)
{
    if (QScreen *s = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace

std::unique_ptr<QSettings> layoutSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vorna"),
                                       QStringLiteral("PropriedadeRural"));
}

void saveWindowLayout(const QWidget *window)
{
    if (!window || window->objectName().isEmpty())
        return;
    const std::unique_ptr<QSettings> settings = layoutSettings();
    settings->setValue(chave(window, QStringLiteral("Geometria")), window->saveGeometry());
    for (const DBGrid *grid : gradesGuardadas(window)) {
        QVariantMap larguras;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const GridColumn &column = grid->column(c);
            // A copy of the name's characters: QSettings keeps what it was given in QtCore's
            // own cache, which outlives the plug-in, and a name from a literal points into the
            // plug-in's image, gone once the host unloads it.
            if (!column.fieldName.isEmpty() && column.width > 0)
                larguras.insert(QString(column.fieldName.constData(), column.fieldName.size()), column.width);
        }
        settings->setValue(chaveGrade(window, grid), larguras);
    }
}

bool restoreWindowLayout(QWidget *window, WindowSize size)
{
    if (!window || window->objectName().isEmpty())
        return false;
    const std::unique_ptr<QSettings> settings = layoutSettings();
    const QByteArray geometria = settings->value(chave(window, QStringLiteral("Geometria"))).toByteArray();
    if (geometria.isEmpty())
        return false;
    const QSize tamanho = window->size();
    if (!window->restoreGeometry(geometria))
        return false;
    if (size == WindowSize::Fixed && window->size() != tamanho)
        window->resize(tamanho);
    for (DBGrid *grid : gradesGuardadas(window)) {
        const QVariantMap larguras = settings->value(chaveGrade(window, grid)).toMap();
        for (int c = 0; c < grid->columnCount(); ++c) {
            GridColumn &column = grid->column(c);
            const int largura = larguras.value(column.fieldName).toInt();
            if (largura > 0 && largura != column.width) {
                column.width = largura;
                grid->columnChanged(c);
            }
        }
    }
    return true;
}

void placeWindow(QWidget *window, WindowPlacement placement, WindowSize size)
{
    if (!window->findChild<QObject *>(kGuardiao, Qt::FindDirectChildrenOnly))
        new LayoutKeeper(window);
    if (!restoreWindowLayout(window, size) && placement == WindowPlacement::Centred)
        centre(window);
}

} // namespace ui
