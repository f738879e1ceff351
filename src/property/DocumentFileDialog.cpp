#include "property/DocumentFileDialog.h"

#include "ui/Dialogs.h"

#include <QStringList>

namespace property {

bool DocumentFileDialog::Execute()
{
    const QString chosen = ui::Dialogs::current().openFileName(Title, qtFileFilter(Filter), InitialDir);
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}

QString qtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList pairs;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        const QString patterns =
            i + 1 < parts.size() ? parts.at(i + 1).trimmed().replace(QLatin1Char(';'), QLatin1Char(' ')) : QString();
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        // Qt reads the patterns from the parentheses of the description.
        if (patterns.isEmpty() || description.contains(QLatin1Char('(')))
            pairs << (description.isEmpty() ? patterns : description);
        else
            pairs << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return pairs.join(QStringLiteral(";;"));
}

} // namespace property
