#include "vsti/InstrumentXmlReader.h"

#include <QIODevice>

// Hands the file to the parser as it reads it, counting the attributes of
// each start tag on the way; a tag with too many stops the input before the
// parser sees it. A tag starts at every "<" (none may stand inside a tag) and
// every "=" outside a quoted value in it begins an attribute's value.
class InstrumentXmlReader::CountingDevice : public QIODevice
{
public:
    explicit CountingDevice(QIODevice *source) : m_source(source) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return true; }
    bool refused() const { return m_refused; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_refused || !m_source)
            return -1;
        const qint64 count = m_source->read(data, maxSize);
        for (qint64 i = 0; i < count; ++i) {
            if (!scan(data[i])) {
                m_refused = true;
                return -1;
            }
        }
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    enum class State { Outside, TagStart, InTag };

    bool scan(char c)
    {
        if (c == '<') {
            m_state = State::TagStart;
            m_quote = 0;
            m_attributes = 0;
            return true;
        }
        switch (m_state) {
        case State::Outside:
            return true;
        case State::TagStart:
            // Comments, declarations and processing instructions hold no attributes.
            m_state = c == '!' || c == '?' ? State::Outside : State::InTag;
            return true;
        case State::InTag:
            if (m_quote) {
                if (c == m_quote)
                    m_quote = 0;
            } else if (c == '"' || c == '\'') {
                m_quote = c;
            } else if (c == '=') {
                return ++m_attributes <= MaxAttributes;
            } else if (c == '>') {
                m_state = State::Outside;
            }
            return true;
        }
        return true;
    }

    QIODevice *m_source;
    State m_state = State::Outside;
    char m_quote = 0;
    int m_attributes = 0;
    bool m_refused = false;
};

InstrumentXmlReader::InstrumentXmlReader(QIODevice *device)
    : m_input(std::make_unique<CountingDevice>(device)), m_reader(m_input.get())
{
    // The files use no namespaces; a prefix is just part of a name.
    m_reader.setNamespaceProcessing(false);
}

InstrumentXmlReader::~InstrumentXmlReader() = default;

QXmlStreamReader::TokenType InstrumentXmlReader::next()
{
    const QXmlStreamReader::TokenType token = m_reader.readNext();
    if (m_input->refused() && !m_reader.hasError())
        m_reader.raiseError(QStringLiteral("too many attributes on one element"));
    switch (XmlInputGuard::breachAt(m_reader, token, m_depth)) {
    case XmlInputGuard::Breach::TooDeep:
        m_reader.raiseError(QStringLiteral("elements nested too deeply"));
        break;
    case XmlInputGuard::Breach::EntityDeclarations:
        m_reader.raiseError(QStringLiteral("entity declarations are not allowed"));
        break;
    case XmlInputGuard::Breach::None:
        if (token == QXmlStreamReader::EntityReference)
            m_reader.raiseError(QStringLiteral("entity references are not allowed"));
        break;
    }
    return m_reader.hasError() ? QXmlStreamReader::Invalid : token;
}

bool InstrumentXmlReader::readDocumentElement(const QString &documentType, const QString &elementName)
{
    bool typeSeen = false;
    while (!m_reader.atEnd()) {
        switch (next()) {
        case QXmlStreamReader::DTD:
            typeSeen = m_reader.dtdName() == documentType;
            break;
        case QXmlStreamReader::StartElement:
            return typeSeen && m_reader.name() == elementName;
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    return false;
}

bool InstrumentXmlReader::readNextChild()
{
    const int level = m_depth;
    while (!m_reader.atEnd()) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            if (m_depth == level + 1)
                return true;
            break;
        case QXmlStreamReader::EndElement:
            if (m_depth < level)
                return false;
            break;
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    return false;
}

void InstrumentXmlReader::skipElement()
{
    const int level = m_depth;
    while (!m_reader.atEnd()) {
        const QXmlStreamReader::TokenType token = next();
        if (token == QXmlStreamReader::Invalid || (token == QXmlStreamReader::EndElement && m_depth < level))
            return;
    }
}

bool InstrumentXmlReader::finish()
{
    while (!m_reader.atEnd() && next() != QXmlStreamReader::Invalid) {
    }
    return !m_reader.hasError();
}
