#include "platform/XmlInputGuard.h"

#include <QIODevice>

XmlInputGuard::XmlInputGuard(const QByteArray &content, qint64 maxElements)
{
    const std::optional<QString> text = checkedText(content, maxElements, &m_refusal);
    if (text) {
        m_text = *text;
        m_reader.addData(m_text);
    }
}

QXmlStreamReader::TokenType XmlInputGuard::readNext()
{
    if (atEnd())
        return QXmlStreamReader::Invalid;
    return m_reader.readNext();
}

std::optional<QString> XmlInputGuard::checkedText(const QByteArray &content, qint64 maxElements,
                                                  std::optional<Refusal> *refusal)
{
    XmlInputRules rules(maxElements);
    // In pieces, so that a document refused early is never decoded whole.
    constexpr qsizetype Piece = 64 * 1024;
    const QByteArrayView all(content);
    QString text;
    for (qsizetype at = 0;; at += Piece) {
        const QByteArrayView bytes = all.sliced(at, qMin(Piece, all.size() - at));
        const bool last = at + bytes.size() >= all.size();
        const std::optional<QString> piece = rules.decode(bytes, last);
        if (!piece) {
            if (refusal)
                *refusal = rules.refusal();
            return std::nullopt;
        }
        text += *piece;
        if (last)
            return text;
    }
}

std::optional<QByteArray> XmlInputGuard::readAll(QIODevice &device, qint64 maxSize)
{
    if (!device.isSequential() && device.size() - device.pos() > maxSize)
        return std::nullopt;
    // In pieces: reading maxSize at once would allocate all of it for every
    // small file.
    QByteArray content;
    for (;;) {
        const qint64 want = qMin<qint64>(64 * 1024, maxSize + 1 - content.size());
        const qsizetype before = content.size();
        content.resize(before + want);
        const qint64 got = device.read(content.data() + before, want);
        // A read error ends the loop like the end of the file would, and the
        // start of a file would then pass for the whole of it.
        if (got < 0)
            return std::nullopt;
        content.resize(before + got);
        if (got == 0) {
            if (!device.isSequential() && device.pos() < device.size())
                return std::nullopt;
            return content;
        }
        if (content.size() > maxSize)
            return std::nullopt;
    }
}

XmlInputGuard::Refusal XmlInputGuard::tooLarge()
{
    return Refusal{1, QStringLiteral("The file is too large.")};
}
