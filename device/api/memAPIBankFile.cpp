// memAPI's bank files and the element writers and readers they share with
// the clipboard documents. Every value passes through setValue and
// setStringValue, so a loaded value meets the same range checks, observers
// and sending rules as an edit.
#include "device/api/memAPI.h"

#include "device/api/BankDocument.h"
#include "device/api/BankText.h"
#include "platform/FileReplacement.h"
#include "platform/FileSync.h"
#include "platform/RegularFile.h"
#include "platform/XmlInputGuard.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomImplementation>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

namespace {

const QString DocumentTypeName = QStringLiteral("QZEditorFile");
const QString BankTag = QStringLiteral("bank");
const QString FileVersion = QStringLiteral("1.0");
const QString WriteFailed = QStringLiteral("Failed in the file writing.");

const char *const KnobTags[MemAddress::KnobCount] = {
    "cutoff", "resonance", "pan", "level", "assign1", "assign2", "assign3", "assign4"};

QString templateTag(int templ)
{
    return QStringLiteral("template%1").arg(templ + 1);
}

// The text of a bank file, written out as the document model would write
// the same elements at four spaces a level, without building the model: a
// bank file's bytes are those they have always been, and making them costs
// a tenth of what the model took.
class BankFileText
{
public:
    BankFileText() { m_text.reserve(64 * 1024); }

    void line(const QString &text) { m_text += text + u'\n'; }
    void open(int depth, const QString &tag)
    {
        indent(depth);
        m_text += u'<' + tag + QLatin1String(">\n");
    }
    void close(int depth, const QString &tag)
    {
        indent(depth);
        m_text += QLatin1String("</") + tag + QLatin1String(">\n");
    }
    void element(int depth, QLatin1String tag, const QString &text)
    {
        indent(depth);
        m_text += u'<';
        m_text += tag;
        m_text += u'>';
        if (BankText::writtenAsCData(text))
            m_text += QLatin1String("<![CDATA[") + text + QLatin1String("]]>");
        else
            appendEscaped(text);
        m_text += QLatin1String("</");
        m_text += tag;
        m_text += QLatin1String(">\n");
    }
    QByteArray utf8() const { return m_text.toUtf8(); }

private:
    void indent(int depth) { m_text += QLatin1String("                ").first(4 * depth); }
    // A text node's escaping: "<" and "&" always, ">" only where it ends
    // "]]>", a carriage return by reference so that it survives reading.
    void appendEscaped(const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            switch (c.unicode()) {
            case u'<':
                m_text += QLatin1String("&lt;");
                break;
            case u'&':
                m_text += QLatin1String("&amp;");
                break;
            case u'>':
                if (i >= 2 && text.at(i - 1) == u']' && text.at(i - 2) == u']')
                    m_text += QLatin1String("&gt;");
                else
                    m_text += c;
                break;
            case u'\r':
                m_text += QLatin1String("&#xd;");
                break;
            default:
                m_text += c;
            }
        }
    }

    QString m_text;
};

void report(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

// A bank file has 30 templates of a few hundred bytes: anything near this
// size is not one, and refusing it early keeps a stray large file in the
// banks folder from stalling the start.
constexpr qint64 MaxBankFileSize = XmlInputGuard::MaxDocumentSize;

QString parseError(qint64 line, const QString &parserMessage)
{
    // The line goes in before the parser's text, which could hold a "%".
    return QStringLiteral("Parse error at line %1. (").arg(line) + parserMessage + QStringLiteral(")");
}

// The element readers work on the DOM (clipboard documents, and bank files
// the compact tree does not model) and on the compact tree of a bank file
// alike; each gives the first child element of a name and the text below an
// element.
struct DomNode
{
    QDomElement element;
    bool isNull() const { return element.isNull(); }
    DomNode child(int name) const { return {element.firstChildElement(BankDocument::nameText(name))}; }
    QString text() const { return element.text(); }
};

struct TreeNode
{
    const BankDocument *document;
    int element;
    bool isNull() const { return element < 0; }
    TreeNode child(int name) const { return {document, document->child(element, name)}; }
    QString text() const { return document->text(element); }
};

// refused, when given, tells whether the store kept its old value because
// it refused the file's text (a name too long for its item).
template <class Node>
bool readString(memAPI &api, const Node &parent, int name, const MemAddress &address, bool *refused = nullptr)
{
    const Node child = parent.child(name);
    if (child.isNull())
        return false;
    const QString text = child.text();
    api.setStringValue(address, text);
    if (refused)
        *refused = api.stringValue(address) != BankText::storable(text);
    return true;
}

template <class Node>
bool readInt(memAPI &api, const Node &parent, int name, const MemAddress &address)
{
    const Node child = parent.child(name);
    if (child.isNull())
        return false;
    api.setValue(address, child.text().toInt());
    return true;
}

// Every item is read even after one was missing; the result tells whether
// all were there.
template <class Node>
bool readKnob(memAPI &api, const Node &element, int bank, int templ, int knob)
{
    bool complete = readString(api, element, BankDocument::DisplayNameTag, MemAddress(bank, templ, knob, 0));
    complete &= readInt(api, element, BankDocument::CcNumberTag, MemAddress(bank, templ, knob, 1));
    complete &= readInt(api, element, BankDocument::DisplayFormatTag, MemAddress(bank, templ, knob, 2));
    complete &= readInt(api, element, BankDocument::RemoteNumberTag, MemAddress(bank, templ, knob, 3));
    return complete;
}

template <class Node>
bool readTemplate(memAPI &api, const Node &element, int bank, int templ)
{
    bool complete = readString(api, element, BankDocument::NameTag, MemAddress(bank, templ, 8, -1));
    complete &= readString(api, element, BankDocument::VstiNameTag, MemAddress(bank, templ, 10, -1));
    complete &= readInt(api, element, BankDocument::ControlTypeTag, MemAddress(bank, templ, 9, -1));
    for (int knob = 0; knob < MemAddress::KnobCount; ++knob) {
        const Node child = element.child(BankDocument::FirstKnobTag + knob);
        complete &= !child.isNull() && readKnob(api, child, bank, templ, knob);
    }
    return complete;
}

template <class Node>
bool readBank(memAPI &api, const Node &element, int bank, bool *nameRefused = nullptr)
{
    bool complete = readString(api, element, BankDocument::NameTag, MemAddress(bank, 30, -1, -1), nameRefused);
    for (int templ = 0; templ < MemAddress::TemplateCount; ++templ) {
        const Node child = element.child(BankDocument::FirstTemplateTag + templ);
        complete &= !child.isNull() && readTemplate(api, child, bank, templ);
    }
    return complete;
}

} // namespace

void memAPI::writeIntElement(QDomDocument &document, QDomElement &parent, const QString &name,
                             const MemAddress &address) const
{
    const RangedInt *cell = valueCell(address);
    QDomElement element = document.createElement(name);
    element.appendChild(document.createTextNode(QString::number(cell ? cell->value() : 0)));
    parent.appendChild(element);
}

void memAPI::writeStringElement(QDomDocument &document, QDomElement &parent, const QString &name,
                                const MemAddress &address) const
{
    QDomElement element = document.createElement(name);
    const QString text = BankText::storable(stringValue(address));
    if (BankText::writtenAsCData(text))
        element.appendChild(document.createCDATASection(text));
    else
        element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
}

QDomElement memAPI::writeKnobElement(QDomDocument &document, int bank, int templ, int knob,
                                     const QString &tag) const
{
    QDomElement element = document.createElement(tag.isEmpty() ? QStringLiteral("knob") : tag);
    writeStringElement(document, element, QStringLiteral("displayname"), MemAddress(bank, templ, knob, 0));
    writeIntElement(document, element, QStringLiteral("ccnumber"), MemAddress(bank, templ, knob, 1));
    writeIntElement(document, element, QStringLiteral("displayformat"), MemAddress(bank, templ, knob, 2));
    writeIntElement(document, element, QStringLiteral("remotenumber"), MemAddress(bank, templ, knob, 3));
    return element;
}

QDomElement memAPI::writeTemplateElement(QDomDocument &document, int bank, int templ, const QString &tag) const
{
    QDomElement element = document.createElement(tag.isEmpty() ? QStringLiteral("template") : tag);
    writeStringElement(document, element, QStringLiteral("name"), MemAddress(bank, templ, 8, -1));
    writeStringElement(document, element, QStringLiteral("vstiname"), MemAddress(bank, templ, 10, -1));
    writeIntElement(document, element, QStringLiteral("controltype"), MemAddress(bank, templ, 9, -1));
    for (int knob = 0; knob < MemAddress::KnobCount; ++knob)
        element.appendChild(writeKnobElement(document, bank, templ, knob, QString::fromLatin1(KnobTags[knob])));
    return element;
}

QDomElement memAPI::writeBankElement(QDomDocument &document, int bank, const QString &tag) const
{
    QDomElement element = document.createElement(tag.isEmpty() ? BankTag : tag);
    writeStringElement(document, element, QStringLiteral("name"), MemAddress(bank, 30, -1, -1));
    for (int templ = 0; templ < MemAddress::TemplateCount; ++templ)
        element.appendChild(writeTemplateElement(document, bank, templ, templateTag(templ)));
    return element;
}

bool memAPI::readStringElement(const QDomElement &element, const QString &name, const MemAddress &address)
{
    const QDomElement child = element.firstChildElement(name);
    if (child.isNull())
        return false;
    setStringValue(address, child.text());
    return true;
}

bool memAPI::readIntElement(const QDomElement &element, const QString &name, const MemAddress &address)
{
    const QDomElement child = element.firstChildElement(name);
    if (child.isNull())
        return false;
    setValue(address, child.text().toInt());
    return true;
}

bool memAPI::readKnobElement(const QDomElement &element, int bank, int templ, int knob, const QString &tag)
{
    if (element.isNull() || (!tag.isEmpty() && element.tagName() != tag))
        return false;
    BulkChange change(*this);
    return readKnob(*this, DomNode{element}, bank, templ, knob);
}

bool memAPI::readTemplateElement(const QDomElement &element, int bank, int templ, const QString &tag)
{
    if (element.isNull() || (!tag.isEmpty() && element.tagName() != tag))
        return false;
    BulkChange change(*this);
    return readTemplate(*this, DomNode{element}, bank, templ);
}

bool memAPI::readBankElement(const QDomElement &element, int bank, const QString &tag)
{
    if (element.isNull() || (!tag.isEmpty() && element.tagName() != tag))
        return false;
    BulkChange change(*this);
    return readBank(*this, DomNode{element}, bank);
}

bool memAPI::loadBankFile(int bank, const QString &path, QString *error, BankFileLoad *details)
{
    BankFileLoad unasked;
    BankFileLoad &load = details ? *details : unasked;
    load = {};
    // Anything but a regular file (a FIFO would block the start for good)
    // is no bank file; the caller may tell that apart from a missing one.
    QFile file(path);
    load.opened = platform::openRegularFile(file);
    if (load.opened != platform::FileOpen::Opened) {
        report(error, QStringLiteral("File is not found."));
        return false;
    }
    const std::optional<QByteArray> content = XmlInputGuard::readAll(file, MaxBankFileSize);
    file.close();
    if (!content) {
        const XmlInputGuard::Refusal refusal = XmlInputGuard::tooLarge();
        report(error, parseError(refusal.line, refusal.reason));
        return false;
    }

    const QString version = QStringLiteral("version");
    QString message;
    BankDocument tree;
    QDomDocument document;
    BulkChange change(*this);
    switch (tree.read(*content)) {
    case BankDocument::Outcome::Refused:
        message = parseError(tree.refusal()->line, tree.refusal()->reason);
        break;
    case BankDocument::Outcome::Read:
        if (tree.doctypeName() != DocumentTypeName)
            message = QStringLiteral("File is not an editor file.");
        else if (tree.rootTag() != BankTag)
            message = QStringLiteral("Root tag ID name is different.");
        else if (tree.rootVersion().toDouble() > FileVersion.toDouble())
            message = QStringLiteral("It doesn't correspond to this version.");
        else if (!readBank(*this, TreeNode{&tree, tree.root()}, bank, &load.nameRefused))
            message = QStringLiteral("Parameter is not found.");
        break;
    case BankDocument::Outcome::NeedsDom: {
        QString parserMessage;
        int line = 0;
        int column = 0;
        if (!document.setContent(tree.domText(), true, &parserMessage, &line, &column))
            message = parseError(line, parserMessage);
        else if (document.doctype().name() != DocumentTypeName)
            message = QStringLiteral("File is not an editor file.");
        else if (document.documentElement().tagName() != BankTag)
            message = QStringLiteral("Root tag ID name is different.");
        else if (document.documentElement().attribute(version).toDouble() > FileVersion.toDouble())
            message = QStringLiteral("It doesn't correspond to this version.");
        else if (!readBank(*this, DomNode{document.documentElement()}, bank, &load.nameRefused))
            message = QStringLiteral("Parameter is not found.");
        break;
    }
    }

    if (message.isEmpty())
        return true;
    report(error, message);
    return false;
}

bool memAPI::saveBankFile(int bank, QIODevice *device, QString *error)
{
    if (!device || !device->open(QIODevice::WriteOnly)) {
        report(error, WriteFailed);
        return false;
    }
    bool written = writeBankDocument(bank, *device);

    // A QSaveFile only replaces the target when everything was written.
    if (auto *saveFile = qobject_cast<QSaveFile *>(device)) {
        if (!written)
            saveFile->cancelWriting();
        written = saveFile->commit() && written;
    } else {
        device->close();
    }
    if (!written) {
        report(error, WriteFailed);
        return false;
    }
    return true;
}

bool memAPI::saveBankFile(int bank, const QString &path, QString *error, platform::FileReplacement::Refusal *refusal)
{
    platform::FileReplacement replacement(path, 0666, *m_fileOperations);
    const bool saved = replacement.create() && replacement.write(bankFileBytes(bank)) && replacement.commit();
    if (!saved)
        report(error, WriteFailed);
    if (refusal)
        *refusal = replacement.refusal();
    return saved;
}

bool memAPI::saveBankFileUnique(int bank, const QString &folder, const QString &prefix,
                                const QString &suffix, QString *error)
{
    // The bank is written whole to a temporary file first, and only then
    // given its unique name: a save cut short leaves no empty or
    // half-written bank file behind for the next start to quarantine. The
    // name is claimed only while nothing holds it, checked and done in one
    // step, so a file that appears meanwhile is never replaced.
    const QDir folderPath(QFileInfo(folder).absoluteFilePath());
    const QByteArray bytes = bankFileBytes(bank);
    QString path;
    bool saved = false;
    for (int attempt = 0; !saved && attempt < 100; ++attempt) {
        path = folderPath.filePath(prefix + QUuid::createUuid().toString(QUuid::WithBraces) + suffix);
        platform::FileReplacement replacement(path, 0666, *m_fileOperations);
        if (!replacement.makesNewFile()) {
            if (replacement.replacesFile() || replacement.refusal() != platform::FileReplacement::Refusal::None)
                continue; // the name is taken: another is drawn
            break;        // the folder itself cannot be used
        }
        saved = replacement.create() && replacement.write(bytes) && replacement.commit();
        if (!saved && replacement.refusal() != platform::FileReplacement::Refusal::NameChanged)
            break;
    }
    if (!saved) {
        report(error, WriteFailed);
        setValue(MemAddress(bank, MemAddress::BankAvailableFlagItem, -1, -1), 0);
        return false;
    }
    setStringValue(MemAddress(bank, MemAddress::FileNameItem, -1, -1), QFileInfo(path).absoluteFilePath());
    return true;
}

QByteArray memAPI::bankFileBytes(int bank) const
{
    const auto number = [this](const MemAddress &address) {
        const RangedInt *cell = valueCell(address);
        return QString::number(cell ? cell->value() : 0);
    };
    const auto stored = [this](const MemAddress &address) { return BankText::storable(stringValue(address)); };
    BankFileText text;
    text.line(QLatin1String("<!DOCTYPE ") + DocumentTypeName + u'>');
    text.line(u'<' + BankTag + QLatin1String(" version=\"") + FileVersion + QLatin1String("\">"));
    text.element(1, QLatin1String("name"), stored(MemAddress(bank, 30, -1, -1)));
    for (int templ = 0; templ < MemAddress::TemplateCount; ++templ) {
        const QString tag = templateTag(templ);
        text.open(1, tag);
        text.element(2, QLatin1String("name"), stored(MemAddress(bank, templ, 8, -1)));
        text.element(2, QLatin1String("vstiname"), stored(MemAddress(bank, templ, 10, -1)));
        text.element(2, QLatin1String("controltype"), number(MemAddress(bank, templ, 9, -1)));
        for (int knob = 0; knob < MemAddress::KnobCount; ++knob) {
            const QString knobTag = QString::fromLatin1(KnobTags[knob]);
            text.open(2, knobTag);
            text.element(3, QLatin1String("displayname"), stored(MemAddress(bank, templ, knob, 0)));
            text.element(3, QLatin1String("ccnumber"), number(MemAddress(bank, templ, knob, 1)));
            text.element(3, QLatin1String("displayformat"), number(MemAddress(bank, templ, knob, 2)));
            text.element(3, QLatin1String("remotenumber"), number(MemAddress(bank, templ, knob, 3)));
            text.close(2, knobTag);
        }
        text.close(1, tag);
    }
    text.line(QLatin1String("</") + BankTag + u'>');
    // UTF-8, which the reader's parser assumes for a document without a
    // declaration.
    return text.utf8();
}

bool memAPI::writeBankDocument(int bank, QIODevice &device) const
{
    // Built whole first and handed over at once: a text stream on a file
    // pushes every line to the system on its own.
    const QByteArray bytes = bankFileBytes(bank);
    if (device.write(bytes) != bytes.size())
        return false;
    // A file is only saved once its data is on the device.
    auto *file = qobject_cast<QFileDevice *>(&device);
    return !file || platform::syncFile(*file, *m_fileOperations);
}
