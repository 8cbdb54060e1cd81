/*
 * Runs well-formed, oversized, oddly encoded and truncated input through the XML checks and
 * compares what is refused, with which reason and at which line. Bytes take two steps: readAll()
 * takes them from a device up to a cap, then checkedText() turns them into text or a refusal.
 * XmlInputGuard also puts a stream reader over the checked text, while XmlInputRules takes a
 * document piece by piece and carries its state from one call to the next. Most limit cases come
 * in pairs built from the limits themselves, one at the limit and one just past it.
 */
#include "platform/XmlInputGuard.h"
#include "tests/support/HostileXml.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// The deepest element lies exactly at the given level, with no root added around it: nested(2) is
// <a><a></a></a>.
QByteArray nested(int levels)
{
    return QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
}

// Numbered names keep the attributes distinct, as a repeated name would make the tag ill-formed:
// withAttributes(2) gives <a a0='' a1=''/>. The value goes in unescaped, so it must hold no single
// quote, ampersand or less-than sign.
QByteArray withAttributes(int count, const QByteArray &inside = QByteArray())
{
    QByteArray tag = "<a";
    for (int i = 0; i < count; ++i)
        tag += " a" + QByteArray::number(i) + "='" + inside + "'";
    return tag + "/>";
}

} // namespace

// The root counts towards this cap: one <a> around 2999999 <b/> makes 3000000 elements and passes,
// and one <b/> more is refused.
constexpr qint64 ManyElements = 3000000;

TEST(XmlInputGuardTest, RefusesOnlyWhatNoFormatOfOursNeeds)
{
    using hostile::utf16;
    const QByteArray crowded = "<r>\n\n" + withAttributes(XmlInputGuard::MaxAttributes + 1) + "</r>";
    // A null reason means that the content must pass, and its line is then not compared. Lines
    // count from 1.
    struct Case { const char *what; QByteArray content; const char *reason; qint64 line; };
    // Passing does not mean well-formed: <a><b></a> goes through, because the parser reports that.
    // The UTF-32 content gives its length, 16 bytes for four characters, as its zero bytes would
    // otherwise end the string after the first one.
    const Case cases[] = {
        {"nesting at the limit", nested(XmlInputGuard::MaxDepth), nullptr, 0},
        {"one level more", "\n" + nested(XmlInputGuard::MaxDepth + 1), "Elements are nested too deeply.", 2},
        {"a million levels, never closed", QByteArray("<a>").repeated(1000000), "Elements are nested too deeply.", 1},
        {"entity declaration", "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>",
         "Declarations in the document type are not allowed.", 1},
        {"parameter entity", "<!DOCTYPE a [<!ENTITY % p 'x'>]><a/>", "Declarations in the document type are not allowed.", 1},
        {"element declaration", "<!DOCTYPE a [<!ELEMENT a ANY>]><a/>", "Declarations in the document type are not allowed.", 1},
        {"attribute-list declaration", "<!DOCTYPE a\n[<!ATTLIST a b CDATA 'x'>]><a/>",
         "Declarations in the document type are not allowed.", 2},
        {"empty internal subset", "<!DOCTYPE a [ ]><a/>", "Declarations in the document type are not allowed.", 1},
        {"a bracket in a system identifier", "<!DOCTYPE a SYSTEM 'x[y].dtd'><a/>", nullptr, 0},
        {"a document type in a comment", "<!-- <!DOCTYPE a [ ]> --><a/>", nullptr, 0},
        {"attributes at the limit", withAttributes(XmlInputGuard::MaxAttributes), nullptr, 0},
        {"one attribute more", crowded, "An element has too many attributes.", 3},
        {"the same in UTF-16LE", utf16(crowded, QStringConverter::Utf16LE, false), "An element has too many attributes.", 3},
        {"the same in UTF-16BE", utf16(crowded, QStringConverter::Utf16BE, false), "An element has too many attributes.", 3},
        {"the same in UTF-16LE with a byte-order mark", utf16(crowded, QStringConverter::Utf16LE, true),
         "An element has too many attributes.", 3},
        {"the same in UTF-16BE with a byte-order mark", utf16(crowded, QStringConverter::Utf16BE, true),
         "An element has too many attributes.", 3},
        {"nested too deeply in UTF-16LE", utf16(nested(XmlInputGuard::MaxDepth + 1), QStringConverter::Utf16LE, false),
         "Elements are nested too deeply.", 1},
        {"UTF-16 with its declaration", utf16("<?xml version='1.0' encoding='UTF-16'?><a/>", QStringConverter::Utf16LE, true),
         nullptr, 0},
        {"UTF-8 with a byte-order mark", "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", nullptr, 0},
        {"UTF-16 declared in UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
         "The document's encoding is not supported.", 1},
        {"UTF-8 declared in UTF-16", utf16("<?xml version='1.0' encoding='UTF-8'?><a/>", QStringConverter::Utf16BE, false),
         "The document's encoding is not supported.", 1},
        {"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe4</a>", "The document's encoding is not supported.", 1},
        {"EBCDIC", "<?xml version=\"1.0\" encoding=\"IBM037\"?><a/>", "The document's encoding is not supported.", 1},
        {"UTF-32", QByteArray("<\0\0\0a\0\0\0/\0\0\0>\0\0\0", 16), "The document's encoding is not supported.", 1},
        {"bytes that are no UTF-8", "<a>\n\xe4</a>", "The text is not correctly encoded.", 2},
        {"elements up to the cap", "<a>" + QByteArray("<b/>").repeated(ManyElements - 1) + "</a>", nullptr, 0},
        {"one element more", "<a>" + QByteArray("<b/>").repeated(ManyElements) + "</a>",
         "The document has more elements than its format holds.", 1},
        {"equals signs inside values", withAttributes(3, QByteArray("=").repeated(1000)), nullptr, 0},
        {"equals signs in a comment", "<a><!-- <b " + QByteArray("x=1 ").repeated(1000) + "--></a>", nullptr, 0},
        {"equals signs in CDATA", "<a><![CDATA[<b " + QByteArray("x=1 ").repeated(1000) + "]]></a>", nullptr, 0},
        {"not well-formed: left to the parser", "<a><b></a>", nullptr, 0},
        {"empty", "", nullptr, 0},
    };
    for (const Case &c : cases) {
        // New for each case, so that a refusal from the case before cannot be taken for this
        // one's.
        std::optional<XmlInputGuard::Refusal> refusal;
        const std::optional<QString> text = XmlInputGuard::checkedText(c.content, ManyElements, &refusal);
        // Exactly one of the two must be set: text without a refusal, or a refusal without text.
        EXPECT_EQ(text.has_value(), !refusal.has_value()) << c.what;
        if (!c.reason) {
            // The message is built only when the expectation fails, so the refusal is there to be
            // read.
            EXPECT_FALSE(refusal) << c.what << ": " << qPrintable(refusal->reason);
            continue;
        }
        // Ends the test rather than going on, since the next lines read through the refusal.
        ASSERT_TRUE(refusal) << c.what;
        EXPECT_EQ(refusal->reason, QString::fromLatin1(c.reason)) << c.what;
        EXPECT_EQ(refusal->line, c.line) << c.what;
    }
}

// The stream reader and a DOM parser read the characters that were checked,
// whatever the document's encoding.
TEST(XmlInputGuardTest, ParsersReadTheCheckedCharacters)
{
    // The value holds characters of two, three and four bytes in UTF-8; the last one takes a
    // surrogate pair in UTF-16.
    const QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"\u00e9\u4e00\U0001f600\"/>");
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE, QStringConverter::Utf8}) {
        for (const bool byteOrderMark : {true, false}) {
            QStringEncoder encoder(encoding, byteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
            // The declaration has to name the encoding really used, or the guard would refuse the
            // document for the mismatch before a parser saw it.
            QByteArray content = encoder(encoding == QStringConverter::Utf8
                                             ? QString(document).replace(QStringLiteral("UTF-16"), QStringLiteral("UTF-8"))
                                             : document);
            XmlInputGuard guard(content, 10);
            // Skips what comes before the root element; atEnd() ends the loop if no element comes.
            while (!guard.atEnd() && guard.readNext() != QXmlStreamReader::StartElement) {
            }
            ASSERT_FALSE(guard.refusal()) << int(encoding) << byteOrderMark;
            EXPECT_EQ(guard.reader().attributes().value(QLatin1String("a")), QStringLiteral("\u00e9\u4e00\U0001f600"));
            // Only the tail is compared, because the declaration differs in the UTF-8 rounds.
            // Twelve UTF-16 units reach back to the r of the tag, the last character of the value
            // counting as two.
            EXPECT_EQ(guard.text().right(12), document.right(12));
        }
    }
}

// A document fed in pieces, down to single bytes, is refused or passed as a
// whole one is.
TEST(XmlInputGuardTest, PiecesAreCheckedAsTheWhole)
{
    const QByteArray crowded = hostile::utf16(withAttributes(XmlInputRules::MaxAttributes + 1), QStringConverter::Utf16BE, true);
    const QByteArray fine = hostile::utf16("<a b='\u00e9'>" + nested(10) + "</a>", QStringConverter::Utf16LE, false);
    for (const QByteArray &content : {crowded, fine}) {
        // One object per document, as it has to remember half characters and open tags between the
        // calls.
        XmlInputRules rules(XmlInputRules::NoElementCap);
        QString text;
        bool refused = false;
        for (qsizetype i = 0; i < content.size() && !refused; ++i) {
            // The second argument is true for the last byte alone. A byte that completes no
            // character must give empty text, not a missing value, which counts as a refusal.
            const std::optional<QString> piece = rules.decode(content.mid(i, 1), i >= content.size() - 1);
            refused = !piece;
            text += piece.value_or(QString());
        }
        EXPECT_EQ(refused, content == crowded);
        if (!refused) {
            // Joined together, the pieces must give the same text as the whole document checked in
            // one call.
            EXPECT_EQ(text, XmlInputGuard::checkedText(content, XmlInputRules::NoElementCap).value_or(QString()));
        }
    }
}

TEST(XmlInputGuardTest, ReadsNoMoreThanTheCap)
{
    QByteArray data(1000, 'x');
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // A cap equal to the size still passes. Should nothing be returned, "short" stands in and
    // differs from the data.
    EXPECT_EQ(XmlInputGuard::readAll(buffer, 1000).value_or("short"), data);
    // The first read left the buffer at its end; without going back, the second would find nothing
    // and stay under its cap.
    buffer.seek(0);
    // One byte over the cap gives no content at all, not the first 999 bytes.
    EXPECT_FALSE(XmlInputGuard::readAll(buffer, 999));
}

namespace {

// A file whose medium fails after some bytes: the read reports an error (-1),
// or, for a device that hides it, ends early while its size says there is more.
class FailingDevice : public QIODevice
{
public:
    FailingDevice(qint64 size, qint64 goodBytes, bool reportsError)
        : m_size(size), m_goodBytes(goodBytes), m_reportsError(reportsError)
    {
    }
    // Tells the promised size, whatever readData() can deliver; the gap between the two is what a
    // reader has to notice.
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // The base class keeps the read position, so the good bytes are counted from the start of
        // the device and not for each read.
        const qint64 left = m_goodBytes - pos();
        if (left <= 0)
            return m_reportsError ? -1 : 0;
        // A read may give less than was asked for: with 10 good bytes, a request for 100 gets 10
        // and the next one meets the failure.
        const qint64 count = qMin(left, maxSize);
        memset(data, 'x', size_t(count));
        return count;
    }
    // Has to be defined because the base class leaves it pure virtual; the test opens the device
    // for reading only.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_size;
    qint64 m_goodBytes;
    bool m_reportsError;
};

} // namespace

TEST(XmlInputGuardTest, AFileCutShortByAReadErrorIsNoWholeFile)
{
    struct Case
    {
        const char *what;
        qint64 size;
        qint64 goodBytes;
        bool reportsError;
        bool whole;
    };
    // With 1000 promised and 500 good bytes, the silent device gives 500, then 0, which looks like
    // a normal end unless the size is compared. The empty device ends at once too, but it promised
    // nothing and so is whole.
    const Case cases[] = {
        {"read error in the first piece", 1000, 10, true, false},
        {"read error after several pieces", 300 * 1024, 200 * 1024, true, false},
        {"silent end before the size", 1000, 500, false, false},
        {"every byte read", 1000, 1000, false, true},
        {"empty", 0, 0, false, true},
    };
    for (const Case &c : cases) {
        FailingDevice device(c.size, c.goodBytes, c.reportsError);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        // The cap of 1 MiB lies above every size in the table, so a missing result comes from the
        // failed read and not from the cap.
        const std::optional<QByteArray> content = XmlInputGuard::readAll(device, 1024 * 1024);
        EXPECT_EQ(content.has_value(), c.whole) << c.what;
        if (content) {
            EXPECT_EQ(content->size(), c.size) << c.what;
        }
    }
}
