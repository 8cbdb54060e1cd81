#pragma once

// XML documents built to cost a reader's parser minutes or gigabytes, in
// the shape of one of our formats: its document type and document element.
// Every reader of an outside document must refuse each of them with its own
// kind of error. (How long a refusal takes and how much memory it needs is
// measured in bench/, not asserted by a test.)

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringEncoder>

struct HostileXml
{
    const char *what;
    QByteArray content;
};

namespace hostile {

// Just under the 16 MB any reader takes at most.
constexpr qsizetype SmallElementsSize = 16 * 1024 * 1024 - 1024;

// A start tag with that many attributes.
inline QByteArray crowdedTag(const QByteArray &name, int attributes, const QByteArray &prefix = {})
{
    QByteArray tag = "<" + name;
    if (!prefix.isEmpty())
        tag += " xmlns:" + prefix + "=\"urn:x\"";
    for (int i = 0; i < attributes; ++i)
        tag += " " + (prefix.isEmpty() ? QByteArray() : prefix + ":") + "a" + QByteArray::number(i) + "=\"\"";
    return tag + ">";
}

inline QByteArray utf16(const QByteArray &ascii, QStringConverter::Encoding encoding, bool byteOrderMark)
{
    QStringEncoder encoder(encoding, byteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder(QString::fromLatin1(ascii));
}

// documentType may be empty for formats that have none. inside goes into
// the document element of each, and rootAttributes onto it: a good entry of
// the format, which a reader that let the document through would take.
inline QList<HostileXml> documents(const QByteArray &documentType, const QByteArray &root, const QByteArray &inside = {},
                                   const QByteArray &rootAttributes = {})
{
    const QByteArray doctype = documentType.isEmpty() ? QByteArray() : "<!DOCTYPE " + documentType + ">\n";
    const QByteArray rootTag = rootAttributes.isEmpty() ? root : root + " " + rootAttributes;
    const QByteArray start = "<" + rootTag + ">";
    const QByteArray end = "</" + root + ">";
    const QByteArray crowded = doctype + crowdedTag(rootTag, 200000) + inside + end + "\n";
    QByteArray declarations;
    for (int i = 0; i < 2000; ++i)
        declarations += "<!ATTLIST x" + QByteArray::number(i) + " a CDATA \"1\">";
    QByteArray smallElements = doctype + start + inside;
    const QByteArray element = "<a b=\"\"/>";
    smallElements += element.repeated((SmallElementsSize - smallElements.size()) / element.size());
    smallElements += end;
    const QByteArray name = documentType.isEmpty() ? root : documentType;
    return {
        {"UTF-16LE with a byte-order mark, 200,000 attributes", utf16(crowded, QStringConverter::Utf16LE, true)},
        {"UTF-16LE without a byte-order mark, 200,000 attributes", utf16(crowded, QStringConverter::Utf16LE, false)},
        {"UTF-16BE with a byte-order mark, 200,000 attributes", utf16(crowded, QStringConverter::Utf16BE, true)},
        {"UTF-16BE without a byte-order mark, 200,000 attributes", utf16(crowded, QStringConverter::Utf16BE, false)},
        {"attribute-list declarations", "<!DOCTYPE " + name + " [" + declarations + "]>\n" + start + inside
                                            + QByteArray("<x0/><x1/>").repeated(20000) + end},
        {"an empty internal subset", "<!DOCTYPE " + name + " [ ]>\n" + start + inside + end},
        {"namespace prefixes on 200,000 attributes", doctype + crowdedTag(rootTag, 200000, "p") + inside + end},
        {"16 MB of small elements", smallElements},
        {"16 MB of small elements below a namespace prefix",
         QByteArray(smallElements).replace(start, "<p:" + rootTag + " xmlns:p=\"urn:x\">")
             .replace(end, "</p:" + root + ">")},
    };
}

} // namespace hostile
