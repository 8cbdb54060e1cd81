#pragma once

// Part of every test program's sources, put there by the build
// (qz_print_qt_values_in_tests): a failed comparison shows texts and bytes
// as text, not as the objects that hold them. Programs built without the
// toolkit get nothing.
#if __has_include(<QString>)
#include <QByteArray>
#include <QString>

#include <gtest/gtest-printers.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Bytes that are not text are escaped, as for a standard string.
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << ::testing::PrintToString(bytes.toStdString());
}
#endif
