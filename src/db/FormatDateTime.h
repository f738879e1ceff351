#pragma once
// Dates and times formatted as the system's display formats write them (Portuguese names,
// '/' and ':' separators):
//
//   d dd       day without / with leading zero     ddd dddd   "seg" / "segunda-feira"
//   m mm       month (minutes right after h/hh)     mmm mmmm   "jan" / "janeiro"
//   yy yyyy    year                                 h hh       hour (24 h unless am/pm)
//   n nn       minutes                              s ss       seconds
//   z zzz      milliseconds                         am/pm a/p  12-hour clock marker
//   c          "dd/mm/yyyy hh:nn:ss" (date only at midnight)
//   ddddd      "dd/mm/yyyy"                         t tt       "hh:nn" / "hh:nn:ss"
//   "..." '...' literal text; any other character is copied.
// An empty format gives "c".
#include <QDateTime>
#include <QString>

namespace db {

QString formatDateTime(const QString &format, const QDateTime &value);

} // namespace db
