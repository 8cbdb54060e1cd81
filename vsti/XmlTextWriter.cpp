#include "vsti/XmlTextWriter.h"

#include "vsti/DurableFileWriter.h"

#include <algorithm>

void XmlTextWriter::writeDocumentType(const QString &name)
{
    m_out.write(QByteArrayLiteral("<!DOCTYPE "));
    m_out.write(name.toUtf8());
    m_out.write(QByteArrayLiteral(">\n"));
}

void XmlTextWriter::startElement(const QByteArray &utf8)
{
    closeStartTag();
    if (!m_afterText)
        indent();
    m_afterText = false;
    m_out.write('<');
    m_out.write(utf8);
    m_names.append(utf8);
    m_names.append('\0');
    ++m_depth;
    m_startTagOpen = true;
}

void XmlTextWriter::attribute(const QByteArray &utf8Name, const QString &value)
{
    if (!m_startTagOpen)
        return;
    m_out.write(' ');
    m_out.write(utf8Name);
    m_out.write(QByteArrayLiteral("=\""));
    writeEscaped(value, true);
    m_out.write('"');
}

void XmlTextWriter::attribute(QLatin1StringView name, qint64 value)
{
    if (!m_startTagOpen)
        return;
    m_out.write(' ');
    m_out.write(name.data(), name.size());
    m_out.write(QByteArrayLiteral("=\""));
    m_out.write(QByteArray::number(value));
    m_out.write('"');
}

void XmlTextWriter::text(const QString &text)
{
    if (m_startTagOpen) {
        m_out.write('>');
        m_startTagOpen = false;
    }
    writeEscaped(text, false);
    m_afterText = true;
}

void XmlTextWriter::comment(const QString &text)
{
    closeStartTag();
    if (!m_afterText)
        indent();
    m_afterText = false;
    m_out.write(QByteArrayLiteral("<!--"));
    m_out.write(text.toUtf8());
    m_out.write(QByteArrayLiteral("-->\n"));
}

void XmlTextWriter::processingInstruction(const QString &target, const QString &data)
{
    closeStartTag();
    if (!m_afterText)
        indent();
    m_afterText = false;
    m_out.write(QByteArrayLiteral("<?"));
    m_out.write(target.toUtf8());
    if (!data.isEmpty()) {
        m_out.write(' ');
        m_out.write(data.toUtf8());
    }
    m_out.write(QByteArrayLiteral("?>\n"));
}

void XmlTextWriter::endElement()
{
    if (m_depth == 0)
        return;
    --m_depth;
    m_names.chop(1);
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
        const qsizetype chunk = qMin(count, spaces.size());
        m_out.write(spaces.constData(), chunk);
        count -= chunk;
    }
}

void XmlTextWriter::writeEscaped(const QString &text, bool inAttribute)
{
    const QByteArray utf8 = text.toUtf8();
    const auto special = [inAttribute](char c) {
        return c == '&' || c == '<' || c == '>' || c == '\r' || (inAttribute && (c == '"' || c == '\n' || c == '\t'));
    };
    if (std::none_of(utf8.cbegin(), utf8.cend(), special)) {
        m_out.write(utf8);
        return;
    }
    m_scratch.clear();
    for (const char c : utf8) {
        switch (c) {
        case '&': m_scratch.append("&amp;"); break;
        case '<': m_scratch.append("&lt;"); break;
        case '>': m_scratch.append("&gt;"); break;
        case '"':
            if (inAttribute)
                m_scratch.append("&quot;");
            else
                m_scratch.append(c);
            break;
        // A reader normalises raw white space in an attribute to blanks.
        case '\n': m_scratch.append(inAttribute ? "&#xa;" : "\n"); break;
        case '\r': m_scratch.append("&#xd;"); break;
        case '\t': m_scratch.append(inAttribute ? "&#x9;" : "\t"); break;
        default: m_scratch.append(c);
        }
    }
    m_out.write(m_scratch);
}
