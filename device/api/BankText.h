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
// is written as a CDATA section (see writtenAsCData), where a carriage
// return cannot be written by reference and the parser reads every line
// end as a line feed: in such a text CR LF and CR become LF.
QString storable(const QString &text);

// A text of nothing but white space (in the toolkit's sense, which takes in
// the no-break and ideographic spaces): XML readers, the toolkit's document
// reader first, drop such text between tags as the document's layout, even
// when it is written with character references. Only a CDATA section keeps
// it.
bool writtenAsCData(const QString &text);

} // namespace BankText
