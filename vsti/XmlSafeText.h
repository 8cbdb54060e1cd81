#pragma once

#include <QString>

// The text without the characters an XML document cannot hold (control
// characters other than tab, line feed and carriage return, unpaired
// surrogates, U+FFFE and U+FFFF). Names that go into the database pass
// through here so that the file always reads back.
QString xmlSafeText(const QString &text);
