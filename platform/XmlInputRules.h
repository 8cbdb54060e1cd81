#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <limits>
#include <optional>

// The rules every reader of an XML document from outside keeps, applied to
// the document's characters before any parser sees them. The toolkit's DOM
// recurses once per level when it collects text and frees its tree and costs
// a few kilobytes per element; its stream parser compares every attribute of
// an element with every other, and checks every start tag against every
// attribute-list declaration of the document type. None of our formats nests
// deeper than a few dozen levels, carries more than a handful of attributes
// per element or declares anything in its document type, and each holds a
// bounded number of elements, so documents that do otherwise are refused, in
// time linear in their size and before a parser has spent anything on them.
//
// The rules count characters, not bytes: the document is decoded first, as
// UTF-8 or UTF-16 in either byte order (told by a byte-order mark or by the
// first "<", the way the toolkit's parser tells them), and the parser is
// then given these same characters, so that it can never read a document
// differently from what was counted. A document in any other encoding, or
// declaring one that is not the one it is in, is refused.
//
// The document is fed in pieces; each piece comes back decoded, or nothing
// once the document has broken a rule. A document that is not well-formed
// passes: its parser reports the fault in its own words.
class XmlInputRules
{
public:
    // Deeper than any document we read or write needs (the database nests
    // parameter groups up to 64 levels, each a few elements deep).
    static constexpr int MaxDepth = 256;
    // Attributes on one element; our elements carry at most five.
    static constexpr int MaxAttributes = 64;
    // For readers that keep no tree and so pay only in proportion to the
    // document, whatever number of elements it holds.
    static constexpr qint64 NoElementCap = std::numeric_limits<qint64>::max();

    // Why a document was refused, and the line where that showed.
    struct Refusal
    {
        qint64 line = 0;
        QString reason;
    };

    // maxElements is what the reader's format can hold.
    explicit XmlInputRules(qint64 maxElements);

    // The next piece of the document's bytes, decoded; last marks the final
    // piece (which may be empty). Nothing once the document broke a rule.
    std::optional<QString> decode(QByteArrayView bytes, bool last);
    const std::optional<Refusal> &refusal() const { return m_refusal; }

private:
    enum class State {
        Text,
        TagOpen,      // after "<"
        MarkupOpen,   // after "<!", until it is known what follows
        StartTag,
        EndTag,
        Comment,
        CData,
        ProcessingInstruction,
        DocumentType,
        OtherMarkup,  // not XML; the parser stops there
    };

    bool startDecoding(bool last);
    bool scan(const QString &text);
    bool scan(QChar c);
    // Follows quoted values within a tag; true for a character of one,
    // its quotes included.
    bool quoted(char16_t c);
    bool checkDeclaration();
    bool refuse(const QString &reason);

    const qint64 m_maxElements;
    std::optional<Refusal> m_refusal;
    QByteArray m_start; // the first bytes, until they tell the encoding
    std::optional<QStringDecoder> m_decoder;
    bool m_utf16 = false;

    State m_state = State::Text;
    qint64 m_line = 1;
    qint64 m_characters = 0;
    qint64 m_elements = 0;
    int m_depth = 0;
    int m_attributes = 0;
    char16_t m_quote = 0;
    char16_t m_previous = 0;     // the character before, within a tag
    char16_t m_beforePrevious = 0;
    QString m_markup;            // what follows "<!", or the XML declaration
    bool m_inDeclaration = false; // the processing instruction at the start
};
