#include "device/api/BankDocument.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

const char *const FixedNames[] = {"name", "vstiname", "controltype", "displayname", "ccnumber", "displayformat",
                                  "remotenumber", "cutoff", "resonance", "pan", "level", "assign1", "assign2",
                                  "assign3", "assign4"};
constexpr int FixedNameCount = int(sizeof(FixedNames) / sizeof(FixedNames[0]));

template <class Text>
int nameOf(Text tag)
{
    // "template1" to "template30", written without leading zeros.
    const QLatin1String templatePrefix("template");
    if (tag.startsWith(templatePrefix)) {
        const auto digits = tag.mid(templatePrefix.size());
        if (digits.isEmpty() || digits.size() > 2 || QChar(digits.at(0)) == u'0')
            return BankDocument::OtherName;
        int number = 0;
        for (qsizetype i = 0; i < digits.size(); ++i) {
            const char16_t c = QChar(digits.at(i)).unicode();
            if (c < u'0' || c > u'9')
                return BankDocument::OtherName;
            number = number * 10 + (c - u'0');
        }
        return number <= 30 ? BankDocument::FirstTemplateTag + number - 1 : BankDocument::OtherName;
    }
    if (tag == QLatin1String("bank"))
        return BankDocument::BankTag;
    for (int i = 0; i < FixedNameCount; ++i) {
        if (tag == QLatin1String(FixedNames[i]))
            return i;
    }
    return BankDocument::OtherName;
}

// The DOM keeps a run of text only when it holds more than white space, or
// is a CDATA section.
bool keptByDom(const QXmlStreamReader &reader)
{
    if (reader.isCDATA())
        return true;
    for (const QChar c : reader.text()) {
        if (!c.isSpace())
            return true;
    }
    return false;
}

} // namespace

QString BankDocument::nameText(int name)
{
    if (name >= FirstTemplateTag && name < BankTag)
        return QStringLiteral("template%1").arg(name - FirstTemplateTag + 1);
    if (name == BankTag)
        return QStringLiteral("bank");
    return QString::fromLatin1(FixedNames[name]);
}

void BankDocument::clear()
{
    m_elements.clear();
    m_text.clear();
    m_domText.clear();
    m_doctypeName.clear();
    m_rootTag.clear();
    m_rootVersion.clear();
    m_refusal.reset();
}

int BankDocument::openElement(int name, QVector<int> &open)
{
    // Only elements a reader can reach get a place in the tree: the root,
    // and below a placed element the first child of each bank-file name.
    // The rest only add their text, so a file of millions of stray or
    // repeated elements costs no more memory than its text.
    if (!open.isEmpty() && (open.last() < 0 || name == OtherName || child(open.last(), name) >= 0)) {
        open.append(-1);
        return -1;
    }
    Element element;
    element.name = name;
    element.textBegin = m_text.size();
    const int index = int(m_elements.size());
    if (!open.isEmpty()) {
        Element &parent = m_elements[open.last()];
        if (parent.lastChild < 0)
            parent.firstChild = index;
        else
            m_elements[parent.lastChild].nextSibling = index;
        parent.lastChild = index;
    }
    m_elements.append(element);
    open.append(index);
    return index;
}

void BankDocument::closeElement(QVector<int> &open)
{
    const int index = open.takeLast();
    if (index >= 0)
        m_elements[index].textEnd = m_text.size();
}

BankDocument::Outcome BankDocument::read(const QByteArray &content)
{
    clear();
    if (readPlain(content))
        return Outcome::Read;
    clear();

    XmlInputGuard guard(content, MaxElements);
    const QXmlStreamReader &reader = guard.reader();
    // Each token is taken only where the DOM is known to take it the same
    // way; any other goes to the DOM, which refuses it in its own words.
    // The stream reader is more lenient than the DOM about where a document
    // type stands: it reports one inside or after the root, which the DOM
    // refuses, as it does a second one.
    QVector<int> open; // the elements from the root to the current one
    bool needsDom = false;
    bool seenDtd = false;
    bool rootStarted = false;
    while (!guard.atEnd()) {
        const QXmlStreamReader::TokenType token = guard.readNext();
        if (needsDom)
            continue; // the rest only goes through the guard
        switch (token) {
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            // Before, inside and after the root alike.
            break;
        case QXmlStreamReader::DTD:
            needsDom = seenDtd || rootStarted || reader.text().contains(u'[') || reader.dtdName().contains(u':');
            seenDtd = true;
            m_doctypeName = reader.dtdName().toString();
            break;
        case QXmlStreamReader::StartElement: {
            // A second root the stream reader refuses itself; the DOM says so.
            if ((open.isEmpty() && rootStarted) || !reader.prefix().isEmpty() || !reader.namespaceUri().isEmpty()
                || !reader.namespaceDeclarations().isEmpty()) {
                needsDom = true;
                break;
            }
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &attribute : attributes)
                needsDom = needsDom || !attribute.prefix().isEmpty() || !attribute.namespaceUri().isEmpty();
            if (needsDom)
                break;
            if (open.isEmpty()) {
                rootStarted = true;
                m_rootTag = reader.qualifiedName().toString();
                m_rootVersion = attributes.value(QLatin1String("version")).toString();
            }
            openElement(nameOf(reader.qualifiedName()), open);
            break;
        }
        case QXmlStreamReader::EndElement:
            closeElement(open);
            break;
        case QXmlStreamReader::Characters:
            if (open.isEmpty())
                needsDom = true; // the stream reader reports no text outside the root
            else if (keptByDom(reader))
                m_text.append(reader.text());
            break;
        default:
            // Unresolved entities, parse errors: the DOM's own business.
            needsDom = true;
            break;
        }
    }
    m_refusal = guard.refusal();
    if (m_refusal)
        return Outcome::Refused;
    if (needsDom || reader.hasError() || m_elements.isEmpty()) {
        m_elements.clear();
        m_text.clear();
        m_domText = guard.text();
        return Outcome::NeedsDom;
    }
    return Outcome::Read;
}

int BankDocument::child(int element, int name) const
{
    if (element < 0)
        return -1;
    for (int c = m_elements.at(element).firstChild; c >= 0; c = m_elements.at(c).nextSibling) {
        if (m_elements.at(c).name == name)
            return c;
    }
    return -1;
}

QString BankDocument::text(int element) const
{
    const Element &e = m_elements.at(element);
    return m_text.mid(e.textBegin, e.textEnd - e.textBegin);
}

namespace {

// A cursor over the bytes of a plain bank file.
class PlainScanner
{
public:
    explicit PlainScanner(const QByteArray &content)
        : m_at(content.constData()), m_end(content.constData() + content.size())
    {
    }

    bool atEnd() const { return m_at == m_end; }
    char peek(qsizetype ahead = 0) const { return m_end - m_at > ahead ? m_at[ahead] : '\0'; }
    bool skip(char c)
    {
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }
    bool skip(const char *literal)
    {
        const qsizetype length = qsizetype(qstrlen(literal));
        if (m_end - m_at < length || memcmp(m_at, literal, size_t(length)) != 0)
            return false;
        m_at += length;
        return true;
    }
    // Skips a run of white space that ends at a tag, which the DOM drops:
    // the indentation between elements. False, having moved nowhere, when
    // the run holds more than that.
    bool skipSpaceBeforeTag()
    {
        const char *start = m_at;
        skipSpace();
        if (m_at != m_end && *m_at == '<')
            return true;
        m_at = start;
        return false;
    }
    // Spaces, tabs and line feeds; a carriage return (which the parser
    // folds into line ends) is not plain.
    bool skipSpace()
    {
        const char *start = m_at;
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n'))
            ++m_at;
        return m_at != start;
    }
    // An ASCII name without a namespace prefix and not one reserved for XML.
    bool name(QLatin1String &out)
    {
        const char *start = m_at;
        auto isStart = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
        auto isPart = [&](char c) { return isStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; };
        if (m_at == m_end || !isStart(*m_at))
            return false;
        while (m_at != m_end && isPart(*m_at))
            ++m_at;
        out = QLatin1String(start, m_at - start);
        return !(out.size() >= 3 && QLatin1String(start, 3).compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0);
    }
    // Character data up to the next "<" (or the quote ending a value), with
    // the five predefined entities resolved; false for anything the plain
    // form does not hold: other references, characters XML forbids, white
    // space the parser would normalise in a value, malformed UTF-8.
    // Appends to out.
    bool text(QString &out, char quote)
    {
        const char *run = m_at;
        bool ascii = true; // the run so far, which then needs no decoding
        auto flush = [&](const char *upTo) {
            if (upTo == run)
                return;
            if (ascii)
                out.append(QLatin1String(run, upTo - run));
            else
                out.append(m_utf8(QByteArrayView(run, upTo - run)));
            ascii = true;
        };
        while (m_at != m_end && *m_at != '<' && *m_at != quote) {
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '&') {
                flush(m_at);
                static const struct { const char *text; char16_t value; } entities[] = {
                    {"&lt;", u'<'}, {"&gt;", u'>'}, {"&amp;", u'&'}, {"&quot;", u'"'}, {"&apos;", u'\''}};
                bool known = false;
                for (const auto &entity : entities) {
                    if (skip(entity.text)) {
                        out.append(QChar(entity.value));
                        known = true;
                        break;
                    }
                }
                if (!known)
                    return false;
                run = m_at;
                continue;
            }
            if (c == ']' && m_end - m_at >= 3 && m_at[1] == ']' && m_at[2] == '>')
                return false; // not allowed in character data
            if (c >= 0x80) {
                if (!skipUtf8())
                    return false;
                ascii = false;
                continue;
            }
            const bool allowed = (c >= 0x20 && c < 0x7F) || (!quote && (c == '\t' || c == '\n'));
            if (!allowed)
                return false;
            ++m_at;
        }
        flush(m_at);
        return true;
    }

private:
    // One well-formed UTF-8 sequence of a character XML allows.
    bool skipUtf8()
    {
        const auto lead = static_cast<unsigned char>(*m_at);
        int length = 0;
        char32_t value = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        if (m_end - m_at < length)
            return false;
        for (int i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(m_at[i]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)
            || value == 0xFFFE || value == 0xFFFF || (value >= 0x7F && value <= 0x9F))
            return false;
        m_at += length;
        return true;
    }

    const char *m_at;
    const char *m_end;
    // Each run of text is decoded on its own, and a U+FEFF at its start is a
    // character of the text like any other (the parser keeps it); only the
    // one at the very start of a document marks the encoding, and the plain
    // form has none.
    QStringDecoder m_utf8{QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

} // namespace

bool BankDocument::readPlain(const QByteArray &content)
{
    PlainScanner scan(content);
    QLatin1String name;
    scan.skipSpace();
    if (scan.skip("<!DOCTYPE")) {
        if (!scan.skipSpace() || !scan.name(name))
            return false;
        m_doctypeName = name;
        scan.skipSpace();
        if (!scan.skip('>'))
            return false;
        scan.skipSpace();
    }

    QVector<int> open;
    QVector<QLatin1String> openNames;
    std::optional<QString> value;
    qint64 elements = 0;
    // A bank file's elements and text, judged by its size (about one
    // element and a few characters of text for every forty bytes), so
    // that the tables grow once or not at all.
    m_elements.reserve(qMin<qsizetype>(content.size() / 40, MaxElements));
    m_text.reserve(content.size() / 8);
    do {
        if (!scan.skip('<'))
            return false;
        if (scan.skip('/')) {
            // An end tag closes the element it names.
            if (openNames.isEmpty() || !scan.name(name) || name != openNames.last())
                return false;
            scan.skipSpace();
            if (!scan.skip('>'))
                return false;
            closeElement(open);
            openNames.removeLast();
        } else {
            if (!scan.name(name))
                return false;
            const bool root = open.isEmpty();
            if (root && !m_elements.isEmpty())
                return false; // a second root
            if (root)
                m_rootTag = name;
            openElement(nameOf(name), open);
            openNames.append(name);
            if (open.size() > XmlInputGuard::MaxDepth || ++elements > MaxElements)
                return false;
            QVector<QLatin1String> attributes;
            for (;;) {
                const bool spaced = scan.skipSpace();
                if (scan.skip("/>")) {
                    closeElement(open);
                    openNames.removeLast();
                    break;
                }
                if (scan.skip('>'))
                    break;
                QLatin1String attribute;
                if (!spaced || !scan.name(attribute) || attributes.contains(attribute)
                    || attributes.size() >= XmlInputGuard::MaxAttributes)
                    return false;
                attributes.append(attribute);
                scan.skipSpace();
                if (!scan.skip('='))
                    return false;
                scan.skipSpace();
                const char quote = scan.peek();
                if ((quote != '"' && quote != '\'') || !scan.skip(quote)
                    || !scan.text(value.emplace(), quote) || !scan.skip(quote))
                    return false;
                if (root && attribute == QLatin1String("version"))
                    m_rootVersion = *value;
            }
        }
        if (open.isEmpty())
            break;
        if (scan.skipSpaceBeforeTag())
            continue;
        // The run goes straight into the document's text, and out again when
        // it is only white space, which the DOM drops.
        const qsizetype runStart = m_text.size();
        if (!scan.text(m_text, '\0'))
            return false;
        const QStringView run = QStringView(m_text).mid(runStart);
        if (std::all_of(run.begin(), run.end(), [](QChar c) { return c.isSpace(); }))
            m_text.truncate(runStart);
    } while (!scan.atEnd());
    scan.skipSpace();
    return open.isEmpty() && !m_elements.isEmpty() && scan.atEnd();
}
