/*
 * Turns a sequence of calls into XML written straight to m_out. The start tag stays open after
 * startElement so that attributes can still join it; the next content closes it, or endElement
 * does so in the short form. m_names is the stack from which endElement takes the closing name,
 * and m_afterText holds back indentation that would otherwise alter text just written. Attribute
 * values and text are escaped, while names, comments and instructions go out as given.
 */
#include "vsti/XmlTextWriter.h"

#include "vsti/DurableFileWriter.h"

#include <algorithm>

void XmlTextWriter::writeDocumentType(QStringView name)
{
    m_out.write(QByteArrayLiteral("<!DOCTYPE "));
    writeUtf8(name);
    m_out.write(QByteArrayLiteral(">\n"));
}

void XmlTextWriter::startElement(QStringView name)
{
    const QByteArray utf8 = name.toUtf8();
    startElementUtf8(utf8.constData(), utf8.size());
}

void XmlTextWriter::startElement(QLatin1StringView name)
{
    startElementUtf8(name.data(), name.size());
}

void XmlTextWriter::startElementUtf8(const char *name, qsizetype size)
{
    closeStartTag();
    if (!m_afterText)
        indent();
    m_afterText = false;
    m_out.write('<');
    m_out.write(name, size);
    m_names.append(name, size);
    // The zero bytes make the array a stack: with a and b open, endElement chops the last zero,
    // finds b behind the one before it, and truncates so that a and its zero remain.
    m_names.append('\0');
    ++m_depth;
    m_startTagOpen = true;
}

void XmlTextWriter::attribute(QStringView name, QStringView value)
{
    // Without an open start tag there is no place for an attribute, so the call is silently
    // dropped.
    if (!m_startTagOpen)
        return;
    m_out.write(' ');
    writeUtf8(name);
    m_out.write(QByteArrayLiteral("=\""));
    writeEscaped(value, true);
    m_out.write('"');
}

void XmlTextWriter::attribute(QLatin1StringView name, QStringView value)
{
    if (!m_startTagOpen)
        return;
    beginAttribute(name.data(), name.size());
    writeEscaped(value, true);
    m_out.write('"');
}

void XmlTextWriter::attribute(QLatin1StringView name, qint64 value)
{
    if (!m_startTagOpen)
        return;
    beginAttribute(name.data(), name.size());
    m_out.write(QByteArray::number(value));
    m_out.write('"');
}

void XmlTextWriter::beginAttribute(const char *name, qsizetype size)
{
    m_out.write(' ');
    m_out.write(name, size);
    m_out.write(QByteArrayLiteral("=\""));
}

void XmlTextWriter::text(QStringView text)
{
    // Closed without the line break closeStartTag adds, since that break would become part of the
    // element's text.
    if (m_startTagOpen) {
        m_out.write('>');
        m_startTagOpen = false;
    }
    writeEscaped(text, false);
    // Set even for empty text, so the end tag then follows the start tag directly.
    m_afterText = true;
}

void XmlTextWriter::comment(QStringView text)
{
    closeStartTag();
    if (!m_afterText)
        indent();
    m_afterText = false;
    m_out.write(QByteArrayLiteral("<!--"));
    writeUtf8(text);
    m_out.write(QByteArrayLiteral("-->\n"));
}

void XmlTextWriter::processingInstruction(QStringView target, QStringView data)
{
    closeStartTag();
    if (!m_afterText)
        indent();
    m_afterText = false;
    m_out.write(QByteArrayLiteral("<?"));
    writeUtf8(target);
    if (!data.isEmpty()) {
        m_out.write(' ');
        writeUtf8(data);
    }
    m_out.write(QByteArrayLiteral("?>\n"));
}

void XmlTextWriter::endElement()
{
    if (m_depth == 0)
        return;
    --m_depth;
    m_names.chop(1);
    // For the outermost element no zero is left, so lastIndexOf gives -1 and start becomes 0.
    const qsizetype start = m_names.lastIndexOf('\0') + 1;
    if (m_startTagOpen) {
        m_out.write(QByteArrayLiteral("/>\n"));
        m_startTagOpen = false;
    } else {
        if (!m_afterText)
            indent();
        m_out.write(QByteArrayLiteral("</"));
        m_out.write(m_names.constData() + start, m_names.size() - start);
        m_out.write(QByteArrayLiteral(">\n"));
    }
    m_names.truncate(start);
    m_afterText = false;
}

void XmlTextWriter::closeStartTag()
{
    if (!m_startTagOpen)
        return;
    m_out.write(QByteArrayLiteral(">\n"));
    m_startTagOpen = false;
}

void XmlTextWriter::indent()
{
    static const QByteArray spaces(256, ' ');
    qsizetype count = qsizetype(m_depth) * 4;
    while (count > 0) {
        // Level 70 needs 280 spaces: one write of 256, then one of 24.
        const qsizetype chunk = qMin(count, spaces.size());
        m_out.write(spaces.constData(), chunk);
        count -= chunk;
    }
}

void XmlTextWriter::writeUtf8(QStringView text)
{
    // Encoded into one reused buffer: no allocation per name or value.
    m_scratch.resize(m_encoder.requiredSpace(text.size()));
    char *end = m_encoder.appendToBuffer(m_scratch.data(), text);
    // The buffer is sized for the longest possible encoding, so only the bytes up to end are valid
    // output.
    m_out.write(m_scratch.constData(), end - m_scratch.constData());
}

void XmlTextWriter::writeEscaped(QStringView text, bool inAttribute)
{
    const auto special = [inAttribute](QChar c) {
        const char16_t u = c.unicode();
        // An XML reader turns a raw carriage return into a line feed even in text, so it is
        // escaped everywhere; the double quote, line feed and tab matter only inside a quoted
        // value.
        return u == '&' || u == '<' || u == '>' || u == '\r' || (inAttribute && (u == '"' || u == '\n' || u == '\t'));
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!special(c))
            continue;
        // Plain runs go out whole: for a&b this writes a, the switch writes the entity, and the
        // call after the loop writes b.
        writeUtf8(text.mid(start, i - start));
        start = i + 1;
        switch (c.unicode()) {
        case '&': m_out.write(QByteArrayLiteral("&amp;")); break;
        case '<': m_out.write(QByteArrayLiteral("&lt;")); break;
        case '>': m_out.write(QByteArrayLiteral("&gt;")); break;
        case '"': m_out.write(QByteArrayLiteral("&quot;")); break;
        // A reader turns raw white space in an attribute into blanks.
        case '\n': m_out.write(QByteArrayLiteral("&#xa;")); break;
        case '\r': m_out.write(QByteArrayLiteral("&#xd;")); break;
        case '\t': m_out.write(QByteArrayLiteral("&#x9;")); break;
        }
    }
    writeUtf8(text.mid(start));
}
