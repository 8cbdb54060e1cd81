#include "platform/XmlInputGuard.h"

#include <QIODevice>

namespace {

bool isNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

qint64 lineAt(const QByteArray &content, qsizetype offset)
{
    return 1 + QByteArrayView(content).first(offset).count('\n');
}

// The stream parser compares each attribute of an element with all the
// others, so one element with hundreds of thousands of attributes takes
// minutes. This counts them on the raw bytes first, skipping comments,
// CDATA sections and processing instructions, whose text is not markup.
// Returns the offset of the first start tag with too many, or -1.
qsizetype crowdedTag(const QByteArray &content, int maxAttributes)
{
    const char *const data = content.constData();
    const qsizetype size = content.size();
    auto skipPast = [&](qsizetype from, const char *end) {
        const qsizetype at = content.indexOf(end, from);
        return at < 0 ? size : at + qsizetype(qstrlen(end));
    };
    qsizetype i = 0;
    while (i < size) {
        const qsizetype open = content.indexOf('<', i);
        if (open < 0 || open + 1 >= size)
            break;
        const char next = data[open + 1];
        if (QByteArrayView(data + open, size - open).startsWith("<!--")) {
            i = skipPast(open + 4, "-->");
            continue;
        }
        if (QByteArrayView(data + open, size - open).startsWith("<![CDATA[")) {
            i = skipPast(open + 9, "]]>");
            continue;
        }
        if (next == '?') {
            i = skipPast(open + 2, "?>");
            continue;
        }
        if (!isNameStart(next)) {
            i = open + 1;
            continue;
        }
        // A start tag: every "=" outside a quoted value begins an attribute's value.
        int attributes = 0;
        char quote = 0;
        qsizetype j = open + 1;
        for (; j < size; ++j) {
            const char c = data[j];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                if (++attributes > maxAttributes)
                    return open;
            } else if (c == '>' || c == '<') {
                break;
            }
        }
        i = j;
    }
    return -1;
}

} // namespace

XmlInputGuard::XmlInputGuard(const QByteArray &content)
{
    const qsizetype crowded = crowdedTag(content, MaxAttributes);
    if (crowded >= 0) {
        m_refusal = Refusal{lineAt(content, crowded), QStringLiteral("An element has too many attributes.")};
        return;
    }
    m_reader.addData(content);
}

void XmlInputGuard::refuse(const QString &reason)
{
    m_refusal = Refusal{m_reader.lineNumber(), reason};
}

QXmlStreamReader::TokenType XmlInputGuard::readNext()
{
    if (atEnd())
        return QXmlStreamReader::Invalid;
    const QXmlStreamReader::TokenType token = m_reader.readNext();
    switch (breachAt(m_reader, token, m_depth)) {
    case Breach::TooDeep:
        refuse(QStringLiteral("Elements are nested too deeply."));
        break;
    case Breach::EntityDeclarations:
        refuse(QStringLiteral("Entity declarations are not allowed."));
        break;
    case Breach::None:
        break;
    }
    return m_refusal ? QXmlStreamReader::Invalid : token;
}

XmlInputGuard::Breach XmlInputGuard::breachAt(const QXmlStreamReader &reader, QXmlStreamReader::TokenType token,
                                              int &depth)
{
    switch (token) {
    case QXmlStreamReader::StartElement:
        return ++depth > MaxDepth ? Breach::TooDeep : Breach::None;
    case QXmlStreamReader::EndElement:
        --depth;
        return Breach::None;
    case QXmlStreamReader::DTD:
        // An entity declared once and referenced many times makes a small
        // file expand to gigabytes; none of our formats declares any.
        if (!reader.entityDeclarations().isEmpty() || reader.text().contains(QLatin1String("<!ENTITY")))
            return Breach::EntityDeclarations;
        return Breach::None;
    default:
        return Breach::None;
    }
}

std::optional<XmlInputGuard::Refusal> XmlInputGuard::check(const QByteArray &content)
{
    XmlInputGuard guard(content);
    while (!guard.atEnd())
        guard.readNext();
    return guard.refusal();
}

std::optional<QByteArray> XmlInputGuard::readAll(QIODevice &device, qint64 maxSize)
{
    if (!device.isSequential() && device.size() - device.pos() > maxSize)
        return std::nullopt;
    // In pieces: reading maxSize at once would allocate all of it for every
    // small file.
    QByteArray content;
    for (;;) {
        const QByteArray piece = device.read(qMin<qint64>(64 * 1024, maxSize + 1 - content.size()));
        if (piece.isEmpty())
            return content;
        content += piece;
        if (content.size() > maxSize)
            return std::nullopt;
    }
}

XmlInputGuard::Refusal XmlInputGuard::tooLarge()
{
    return Refusal{1, QStringLiteral("The file is too large.")};
}
