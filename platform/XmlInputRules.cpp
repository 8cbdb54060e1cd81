#include "platform/XmlInputRules.h"

#include <QRegularExpression>

namespace {

// Longer than any XML declaration with its three pseudo-attributes.
constexpr qsizetype MaxDeclarationLength = 1024;

} // namespace

XmlInputRules::XmlInputRules(qint64 maxElements) : m_maxElements(maxElements) {}

bool XmlInputRules::refuse(const QString &reason)
{
    m_refusal = Refusal{m_line, reason};
    return false;
}

bool XmlInputRules::startDecoding(bool last)
{
    // Told the way the parser tells it: a byte-order mark, or a first "<"
    // in wider characters; UTF-8 otherwise. Four bytes tell every case.
    if (m_start.size() < 4 && !last)
        return true;
    const std::optional<QStringConverter::Encoding> found =
        QStringConverter::encodingForData(m_start, char16_t(u'<'));
    const QStringConverter::Encoding encoding = found.value_or(QStringConverter::Utf8);
    if (encoding != QStringConverter::Utf8 && encoding != QStringConverter::Utf16LE
        && encoding != QStringConverter::Utf16BE)
        return refuse(QStringLiteral("The document's encoding is not supported."));
    m_utf16 = encoding != QStringConverter::Utf8;
    // The default flags drop a byte-order mark at the start.
    m_decoder.emplace(encoding);
    return true;
}

std::optional<QString> XmlInputRules::decode(QByteArrayView bytes, bool last)
{
    if (m_refusal)
        return std::nullopt;
    QString text;
    if (!m_decoder) {
        m_start.append(bytes.data(), bytes.size());
        if (!startDecoding(last))
            return std::nullopt;
        if (!m_decoder)
            return text;
        text = (*m_decoder)(m_start);
        m_start = QByteArray();
    } else {
        text = (*m_decoder)(bytes);
    }
    if (m_decoder->hasError()) {
        if (scan(text)) // for the line, unless a rule broke first
            refuse(QStringLiteral("The text is not correctly encoded."));
        return std::nullopt;
    }
    if (!scan(text))
        return std::nullopt;
    if (last && m_inDeclaration && !checkDeclaration())
        return std::nullopt;
    return text;
}

namespace {

// The first of [at, end) that is c, or end; adds the line breaks passed to
// lines. A plain loop: the runs of a document are short, shorter than a
// call to a vector search pays off for.
const QChar *runTo(const QChar *at, const QChar *end, char16_t c, qint64 &lines)
{
    qint64 breaks = 0;
    for (; at != end; ++at) {
        const char16_t here = at->unicode();
        if (here == c)
            break;
        breaks += here == u'\n';
    }
    lines += breaks;
    return at;
}

// The first of [at, end) that can end a name or a space within a tag, or end.
const QChar *endOfName(const QChar *at, const QChar *end)
{
    for (; at != end; ++at) {
        switch (at->unicode()) {
        case u'"':
        case u'\'':
        case u'=':
        case u'>':
        case u'<':
        case u'\n':
            return at;
        default:
            break;
        }
    }
    return end;
}

} // namespace

bool XmlInputRules::scan(const QString &text)
{
    const QChar *at = text.constData();
    const QChar *const end = at + text.size();
    while (at != end) {
        // Text, quoted values and the names within tags are most of a
        // document: run through them to the character that ends them,
        // counting lines, and leave that one to the state machine.
        if (!m_inDeclaration && m_characters > 0) {
            const QChar *stop = at;
            if (m_state == State::Text) {
                stop = runTo(at, end, u'<', m_line);
            } else if (m_state == State::StartTag && m_quote) {
                stop = runTo(at, end, m_quote, m_line);
            } else if (m_state == State::StartTag) {
                stop = endOfName(at, end);
                if (stop != at)
                    m_previous = stop[-1].unicode();
            }
            m_characters += stop - at;
            at = stop;
            if (at == end)
                break;
        }
        if (!scan(*at))
            return false;
        ++at;
    }
    return true;
}

bool XmlInputRules::checkDeclaration()
{
    m_inDeclaration = false;
    // Only the declaration at the very start names the encoding; whatever
    // else is wrong with it the parser reports.
    static const QRegularExpression declaration(QStringLiteral("^<\\?xml\\s"));
    if (!declaration.match(m_markup).hasMatch())
        return true;
    static const QRegularExpression encodingName(QStringLiteral("\\sencoding\\s*=\\s*([\"'])([^\"']*)\\1"));
    const QRegularExpressionMatch match = encodingName.match(m_markup);
    if (!match.hasMatch())
        return true;
    const QString name = match.captured(2).toUpper();
    const bool agrees = m_utf16 ? (name == u"UTF-16" || name == u"UTF-16LE" || name == u"UTF-16BE")
                                : name == u"UTF-8";
    return agrees || refuse(QStringLiteral("The document's encoding is not supported."));
}

bool XmlInputRules::quoted(char16_t c)
{
    if (m_quote) {
        if (c == m_quote)
            m_quote = 0;
        return true;
    }
    if (c == u'"' || c == u'\'') {
        m_quote = c;
        return true;
    }
    return false;
}

bool XmlInputRules::scan(QChar character)
{
    const char16_t c = character.unicode();
    if (c == u'\n')
        ++m_line;
    if (m_inDeclaration) {
        if (m_markup.size() >= MaxDeclarationLength)
            return refuse(QStringLiteral("The XML declaration is too long."));
        m_markup.append(character);
    }
    ++m_characters;

    switch (m_state) {
    case State::Text:
        if (c == u'<') {
            m_state = State::TagOpen;
            if (m_characters == 1) {
                m_inDeclaration = true;
                m_markup = QStringLiteral("<");
            }
        }
        break;
    case State::TagOpen:
        if (c == u'!') {
            m_state = State::MarkupOpen;
            m_markup.clear();
        } else if (c == u'?') {
            m_state = State::ProcessingInstruction;
            m_previous = 0;
        } else if (c == u'/') {
            m_state = State::EndTag;
            --m_depth;
        } else {
            if (++m_elements > m_maxElements)
                return refuse(QStringLiteral("The document has more elements than its format holds."));
            if (++m_depth > MaxDepth)
                return refuse(QStringLiteral("Elements are nested too deeply."));
            m_state = State::StartTag;
            m_attributes = 0;
            m_quote = 0;
            m_previous = 0;
        }
        if (m_state != State::ProcessingInstruction)
            m_inDeclaration = false;
        break;
    case State::MarkupOpen: {
        m_markup.append(character);
        static const QString comment = QStringLiteral("--");
        static const QString cdata = QStringLiteral("[CDATA[");
        static const QString documentType = QStringLiteral("DOCTYPE");
        if (m_markup == comment || m_markup == cdata) {
            m_state = m_markup == comment ? State::Comment : State::CData;
            m_previous = m_beforePrevious = 0;
        } else if (m_markup == documentType) {
            m_state = State::DocumentType;
            m_quote = 0;
        } else if (!comment.startsWith(m_markup) && !cdata.startsWith(m_markup)
                   && !documentType.startsWith(m_markup)) {
            m_state = State::OtherMarkup;
        }
        break;
    }
    case State::StartTag: {
        const char16_t previous = m_previous;
        m_previous = c;
        if (quoted(c))
            break;
        if (c == u'=') {
            // Every "=" outside a quoted value begins an attribute's value.
            if (++m_attributes > MaxAttributes)
                return refuse(QStringLiteral("An element has too many attributes."));
        } else if (c == u'>') {
            if (previous == u'/')
                --m_depth; // an empty element
            m_state = State::Text;
        } else if (c == u'<') {
            m_state = State::TagOpen; // not well-formed; counted as the parser would go on
        }
        break;
    }
    case State::EndTag:
        if (c == u'>')
            m_state = State::Text;
        else if (c == u'<')
            m_state = State::TagOpen;
        break;
    case State::Comment:
    case State::CData: {
        const char16_t closing = m_state == State::Comment ? u'-' : u']';
        if (c == u'>' && m_previous == closing && m_beforePrevious == closing)
            m_state = State::Text;
        m_beforePrevious = m_previous;
        m_previous = c;
        break;
    }
    case State::ProcessingInstruction:
        if (c == u'>' && m_previous == u'?') {
            m_state = State::Text;
            if (m_inDeclaration && !checkDeclaration())
                return false;
        }
        m_previous = c;
        break;
    case State::DocumentType:
        if (quoted(c))
            break;
        if (c == u'[') {
            // Entity declarations make a few bytes expand to gigabytes, and
            // every start tag is checked against every attribute-list
            // declaration; none of our formats declares anything.
            return refuse(QStringLiteral("Declarations in the document type are not allowed."));
        } else if (c == u'>') {
            m_state = State::Text;
        }
        break;
    case State::OtherMarkup:
        if (c == u'>')
            m_state = State::Text;
        break;
    }
    return true;
}
