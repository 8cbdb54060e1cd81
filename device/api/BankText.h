#pragma once

#include <QString>

// The texts of a bank (its name, template, instrument and knob names) as a
// bank file holds them. Every reader of a bank file, this program's and
// earlier ones' alike, must read back exactly what was written.
namespace BankText {

// The text as a saved bank file gives it back. XML 1.0 cannot hold control
// codes other than tab, line feed and carriage return, U+FFFE, U+FFFF or
// half of a surrogate pair, and a document holding one is refused as a
// whole: such characters become spaces. A text of nothing but white space
// is written as a CDATA section (see writtenAsCData), in which the parser
// turns every line end into a line feed, as it does in the rest of the
// document: there a carriage return becomes a line feed.
QString storable(const QString &text);

// A text of nothing but white space (in the toolkit's sense, which takes in
// the no-break and ideographic spaces): XML readers, the toolkit's document
// reader first, drop such text between tags as the document's layout, even
// when it is written with character references. Only a CDATA section keeps
// it.
bool writtenAsCData(const QString &text);

} // namespace BankText
