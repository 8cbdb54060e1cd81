#include "device/api/BankDocument.h"

namespace {

const char *const FixedNames[] = {"name", "vstiname", "controltype", "displayname", "ccnumber", "displayformat",
                                  "remotenumber", "cutoff", "resonance", "pan", "level", "assign1", "assign2",
                                  "assign3", "assign4"};
constexpr int FixedNameCount = int(sizeof(FixedNames) / sizeof(FixedNames[0]));

int nameOf(QStringView tag)
{
    // "template1" to "template30", written without leading zeros.
    const QLatin1String templatePrefix("template");
    if (tag.startsWith(templatePrefix)) {
        const QStringView digits = tag.mid(templatePrefix.size());
        if (digits.isEmpty() || digits.size() > 2 || digits.front() == u'0')
            return BankDocument::OtherName;
        int number = 0;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9')
                return BankDocument::OtherName;
            number = number * 10 + (c.unicode() - u'0');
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

BankDocument::Outcome BankDocument::read(const QByteArray &content)
{
    m_elements.clear();
    m_text.clear();
    m_doctypeName.clear();
    m_rootTag.clear();
    m_rootVersion.clear();

    XmlInputGuard guard(content);
    const QXmlStreamReader &reader = guard.reader();
    QVector<int> open; // the elements from the root to the current one
    bool needsDom = false;
    bool seenDtd = false;
    while (!guard.atEnd()) {
        const QXmlStreamReader::TokenType token = guard.readNext();
        if (needsDom)
            continue; // the rest only goes through the guard
        switch (token) {
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        case QXmlStreamReader::DTD:
            needsDom = seenDtd || reader.text().contains(u'[') || reader.dtdName().contains(u':');
            seenDtd = true;
            m_doctypeName = reader.dtdName().toString();
            break;
        case QXmlStreamReader::StartElement: {
            if (!reader.prefix().isEmpty() || !reader.namespaceUri().isEmpty()
                || !reader.namespaceDeclarations().isEmpty()) {
                needsDom = true;
                break;
            }
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &attribute : attributes)
                needsDom = needsDom || !attribute.prefix().isEmpty() || !attribute.namespaceUri().isEmpty();
            if (needsDom)
                break;
            Element element;
            element.name = nameOf(reader.qualifiedName());
            element.textBegin = m_text.size();
            const int index = int(m_elements.size());
            if (open.isEmpty()) {
                m_rootTag = reader.qualifiedName().toString();
                m_rootVersion = attributes.value(QLatin1String("version")).toString();
            } else {
                Element &parent = m_elements[open.last()];
                if (parent.lastChild < 0)
                    parent.firstChild = index;
                else
                    m_elements[parent.lastChild].nextSibling = index;
                parent.lastChild = index;
            }
            m_elements.append(element);
            open.append(index);
            break;
        }
        case QXmlStreamReader::EndElement:
            m_elements[open.takeLast()].textEnd = m_text.size();
            break;
        case QXmlStreamReader::Characters:
            if (!open.isEmpty() && keptByDom(reader))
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
