#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <optional>

class QIODevice;

// The check every reader of an XML document from outside runs before it
// builds a DOM tree. The toolkit's DOM recurses once per level when it
// collects text and frees its tree, its stream parser compares every
// attribute of an element with every other, and it expands internal
// entities without bound: a small crafted file could crash or freeze the
// editor. None of our formats nests deeper than a few dozen levels, carries
// more than a handful of attributes per element or declares entities, so
// documents that do are refused, in time linear in their size.
//
// A document that is not well-formed passes the check: its own parser
// reports the fault in its own words.
class XmlInputGuard
{
public:
    // Deeper than any document we read or write needs (the database nests
    // parameter groups up to 64 levels, each a few elements deep).
    static constexpr int MaxDepth = 256;
    // Attributes on one element; our elements carry at most five.
    static constexpr int MaxAttributes = 64;
    // A generous cap for documents whose format has no natural size.
    static constexpr qint64 MaxDocumentSize = 16 * 1024 * 1024;

    // Why a document was refused, and the line where that showed.
    struct Refusal
    {
        qint64 line = 0;
        QString reason;
    };

    // Scans content for elements with too many attributes; the stream
    // reader below is only safe to start when this found nothing.
    explicit XmlInputGuard(const QByteArray &content);

    // The next token of the document, as QXmlStreamReader::readNext, with
    // the depth and entity rules applied: a refused document reads as
    // Invalid from here on and refusal() says why.
    QXmlStreamReader::TokenType readNext();
    bool atEnd() const { return m_refusal.has_value() || m_reader.atEnd(); }
    const QXmlStreamReader &reader() const { return m_reader; }
    const std::optional<Refusal> &refusal() const { return m_refusal; }
    int depth() const { return m_depth; }

    // What a token just read breaks of the depth and entity rules; keeps
    // depth, the count of open elements, up to date. The streaming readers
    // of our own formats apply the same rules through it.
    enum class Breach { None, TooDeep, EntityDeclarations };
    static Breach breachAt(const QXmlStreamReader &reader, QXmlStreamReader::TokenType token, int &depth);

    // Runs the whole document through the rules; nothing when it is fit to
    // be parsed (or not well-formed, which its parser reports).
    static std::optional<Refusal> check(const QByteArray &content);

    // The whole of an open device, or nothing when it holds more than
    // maxSize bytes (then nothing past maxSize is read).
    static std::optional<QByteArray> readAll(QIODevice &device, qint64 maxSize = MaxDocumentSize);

    // The refusal of a document larger than its format allows.
    static Refusal tooLarge();

private:
    void refuse(const QString &reason);

    QXmlStreamReader m_reader;
    std::optional<Refusal> m_refusal;
    int m_depth = 0;
};
