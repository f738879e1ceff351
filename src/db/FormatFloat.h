#pragma once
// Numbers formatted as the system's display formats write them, with Brazilian separators
// (decimal ',' and thousands '.'):
//
//   "##,###,##0.00"   1234567.891 -> "1.234.567,89"     0 -> "0,00"
//   "Total:,0"        1234567     -> "Total:1.234.567"
//   "#,##0.00;(#,##0.00);Zero"  -1234.5 -> "(1.234,50)"  0 -> "Zero"
//
// Format characters: 0 (digit, always shown), # (digit, shown when significant), . (decimal
// point), , (thousands grouping, anywhere in the section), E+ E- e+ e- (scientific notation),
// "..." and '...' (literal text); any other character is copied. Up to three sections
// separated by ';': positive, negative (shown without a minus sign), zero. Values are rounded
// half away from zero on their 15-digit decimal form. An empty format gives floatToStr().
#include <QString>

namespace db {

QString formatFloat(const QString &format, double value);

} // namespace db
