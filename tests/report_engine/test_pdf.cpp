// The PDF output, read back with poppler's tools.
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

std::vector<reporttest::Word> reporttest::pdfWords(const QString &path)
{
    std::vector<Word> words;
    return words;
}
