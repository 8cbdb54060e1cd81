// Lays out the user manual, a Markdown file with the pictures beside it, and
// prints it to a PDF file with a contents page, page numbers and an outline
// of its sections. Run by the build; needs fonts but no screen.
//   qz_manualpdf <manual.md> <output.pdf>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextStream>
#include <QTextTable>
#include <QUrl>

#include <functional>
#include <vector>

namespace {

// The screenshot sheets leave black room at the right and the bottom for
// popups that might reach past the window; on paper that room is cut off.
QImage withoutBlackBands(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const auto isBlack = [&](int x, int y) { return (image.pixel(x, y) & 0xffffff) == 0; };
    int width = image.width();
    int height = image.height();
    const auto columnIsBlack = [&](int x) {
        for (int y = 0; y < height; ++y) {
            if (!isBlack(x, y))
                return false;
        }
        return true;
    };
    const auto rowIsBlack = [&](int y) {
        for (int x = 0; x < width; ++x) {
            if (!isBlack(x, y))
                return false;
        }
        return true;
    };
    while (width > 1 && columnIsBlack(width - 1))
        --width;
    while (height > 1 && rowIsBlack(height - 1))
        --height;
    return picture.copy(0, 0, width, height);
}

// The faces the manual is printed in, by name: a generic name such as
// "monospace", which the Markdown reader gives the code, takes whatever face
// the build machine calls so, and with it other widths and other page
// breaks. Both come with Debian's fonts-dejavu-core.
const QString TextFace = QStringLiteral("DejaVu Sans");
const QString CodeFace = QStringLiteral("DejaVu Sans Mono");

// Sets the code (the text the Markdown reader gave a fixed-pitch face) in the
// code face; everything else takes the document's font, in the text face.
// Returns what the named faces cannot print: a face this machine does not
// have, or a character its face has no glyph for, which the toolkit would
// take from whichever other face has it.
QStringList nameFaces(QTextDocument &document)
{
    // Code spans are marked fixed-pitch; the lines of code blocks only have
    // the system's fixed-pitch face.
    const QString systemFixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    const auto isCode = [&systemFixed](const QTextCharFormat &format) {
        return format.fontFixedPitch() || format.fontFamilies().toStringList().contains(systemFixed);
    };
    QTextCharFormat code;
    code.setFontFamilies(QStringList{CodeFace});
    std::vector<std::pair<int, int>> codeRanges;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (isCode(it.fragment().charFormat()))
                codeRanges.emplace_back(it.fragment().position(), it.fragment().length());
        }
    }
    for (const auto &[start, length] : codeRanges) {
        QTextCursor cursor(&document);
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(code);
    }

    QStringList problems;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QFont font = it.fragment().charFormat().font().resolve(document.defaultFont());
            const QRawFont face = QRawFont::fromFont(font);
            if (face.familyName() != font.family()) {
                problems << QStringLiteral("the face %1 (this machine gives %2)").arg(font.family(), face.familyName());
                continue;
            }
            for (const char32_t c : it.fragment().text().toUcs4()) {
                if (c != QChar::ObjectReplacementCharacter && c != QChar::LineSeparator && !face.supportsCharacter(c))
                    problems << QStringLiteral("U+%1 in %2").arg(uint(c), 4, 16, QLatin1Char('0')).arg(font.family());
            }
        }
    }
    problems.removeDuplicates();
    return problems;
}

// A section of the manual: its title and where its heading stands.
struct Section
{
    QString title;
    QTextCursor heading; // follows the heading through edits before it
    int page = 0;      // counted from 0
    qreal top = 0;     // from the top of the page's text area, in device pixels
};

std::vector<Section> sections(const QTextDocument &document)
{
    std::vector<Section> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 2)
            found.push_back({block.text(), QTextCursor(block)});
    }
    return found;
}

// Where each section's heading stands once its document is laid out on
// pages of the given height.
void placeSections(qreal pageHeight, std::vector<Section> &found)
{
    for (Section &section : found) {
        // A heading that no longer fits at a page's foot keeps its block
        // there but moves its line to the next page: the line is what counts.
        const QTextLayout *lines = section.heading.block().layout();
        const qreal top = lines->position().y() + (lines->lineCount() > 0 ? lines->lineAt(0).y() : 0);
        section.page = int(top / pageHeight);
        section.top = top - section.page * pageHeight;
    }
}

// Puts a contents page after the title: one row per section with its page
// number, which stays a placeholder until the pages are known. The text
// after the title starts on a page of its own.
QTextTable *insertContents(QTextDocument &document, const std::vector<Section> &found)
{
    const QTextBlock firstHeading = found.front().heading.block();
    QTextCursor introduction(document.begin().next());
    QTextCursor cursor(document.begin());
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertBlock(firstHeading.blockFormat(), firstHeading.charFormat());
    cursor.insertText(QStringLiteral("Contents"), firstHeading.charFormat());

    QTextTableFormat format;
    format.setBorder(0);
    format.setCellPadding(2);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 90),
                                      QTextLength(QTextLength::PercentageLength, 10)});
    QTextTable *table = cursor.insertTable(int(found.size()), 2, format);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    for (int row = 0; row < int(found.size()); ++row) {
        table->cellAt(row, 0).firstCursorPosition().insertText(found[size_t(row)].title);
        QTextCursor number = table->cellAt(row, 1).firstCursorPosition();
        number.setBlockFormat(right);
        number.insertText(QStringLiteral("00"));
    }
    QTextBlockFormat afterContents = introduction.blockFormat();
    afterContents.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    introduction.setBlockFormat(afterContents);
    return table;
}

void fillPageNumbers(QTextTable *contents, const std::vector<Section> &found)
{
    for (int row = 0; row < int(found.size()); ++row) {
        QTextCursor number = contents->cellAt(row, 1).firstCursorPosition();
        number.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        number.insertText(QString::number(found[size_t(row)].page + 1));
    }
}

// One piece of the page flow: a paragraph (a heading, a list item, a picture)
// or a table.
struct Piece
{
    QTextBlock block;             // when a paragraph
    QTextFrame *table = nullptr;  // when a table

    bool isHeading() const { return block.isValid() && block.blockFormat().headingLevel() > 0; }
};

std::vector<Piece> pieces(const QTextDocument &document)
{
    std::vector<Piece> found;
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (it.currentFrame())
            found.push_back({QTextBlock(), it.currentFrame()});
        else if (it.currentBlock().isValid())
            found.push_back({it.currentBlock(), nullptr});
    }
    return found;
}

// From the top of a piece's first line to the foot of its last, without the
// room around it; empty for a paragraph with no lines.
QRectF extent(const QTextDocument &document, const Piece &piece)
{
    if (piece.table)
        return document.documentLayout()->frameBoundingRect(piece.table);
    const QTextLayout *lines = piece.block.layout();
    if (!lines || lines->lineCount() == 0)
        return {};
    const QTextLine first = lines->lineAt(0);
    const QTextLine last = lines->lineAt(lines->lineCount() - 1);
    const qreal top = lines->position().y();
    return QRectF(0, top + first.y(), 1, last.y() + last.height() - first.y());
}

// A paragraph or table that would run over a page break starts on the next
// page instead, so that a table of keys can be read without turning the
// page, and the headings right before it go along, so that no heading
// stands at a page's foot apart from its text. A paragraph kept whole also
// leaves no line standing on both sides of a break: where a paragraph
// carries on over a break, the toolkit draws on the new page the last line
// before the break as well, outside the page's text area. Only what is
// taller than a page is still split. A move moves everything after it: the
// document is laid out again before the next piece is measured.
void keepPiecesWhole(QTextDocument &document, qreal pageHeight, const std::function<void()> &layOut)
{
    const std::vector<Piece> flow = pieces(document);
    const auto pageOf = [pageHeight](qreal y) { return int(y / pageHeight); };
    for (size_t i = 0; i < flow.size(); ++i) {
        if (flow[i].isHeading())
            continue;
        const QRectF box = extent(document, flow[i]);
        if (box.isEmpty())
            continue;
        const int firstPage = pageOf(box.top());
        const bool split = firstPage != pageOf(box.bottom() - 1) && box.height() <= pageHeight;
        size_t lead = i;
        while (lead > 0 && flow[lead - 1].isHeading())
            --lead;
        const bool headingLeftBehind = lead < i && pageOf(extent(document, flow[lead]).top()) < firstPage;
        if (!split && !headingLeftBehind)
            continue;
        const Piece &moved = flow[lead];
        if (moved.table) {
            QTextFrameFormat format = moved.table->frameFormat();
            if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                continue;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            moved.table->setFrameFormat(format);
        } else {
            QTextBlockFormat format = moved.block.blockFormat();
            if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                continue;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(moved.block).setBlockFormat(format);
        }
        layOut();
    }
}

// A PDF text string in UTF-16 with its byte order mark, written in hex.
QByteArray pdfText(const QString &text)
{
    QByteArray hex = "<FEFF";
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

// Appends the outline of the sections to the PDF the writer left, as an
// update at the file's end: the writer has no outline of its own. Each
// entry leads to its heading's page and height.
bool addOutline(const QString &path, const std::vector<Section> &found, qreal pointsPerPixel, qreal pageHeight,
                qreal topMargin)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray pdf = file.readAll();
    const QRegularExpression root(QStringLiteral("/Root (\\d+) 0 R"));
    const QRegularExpression startXref(QStringLiteral("startxref\\s+(\\d+)"));
    const QRegularExpression size(QStringLiteral("/Size (\\d+)"));
    const QRegularExpression info(QStringLiteral("/Info (\\d+) 0 R"));
    const QString text = QString::fromLatin1(pdf);
    const auto last = [&](const QRegularExpression &pattern) {
        QRegularExpressionMatch match;
        for (auto it = pattern.globalMatch(text); it.hasNext();)
            match = it.next();
        return match.hasMatch() ? match.captured(1) : QString();
    };
    const QString catalog = last(root);
    const QString previous = last(startXref);
    const QString objectCount = last(size);
    if (catalog.isEmpty() || previous.isEmpty() || objectCount.isEmpty())
        return false;
    const QRegularExpression catalogBody(QStringLiteral("\\b%1 0 obj\\s*<<(.*?)>>\\s*endobj").arg(catalog),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression pagesOf(QStringLiteral("/Pages (\\d+) 0 R"));
    const QString catalogText = catalogBody.match(text).captured(1);
    const QString pages = pagesOf.match(catalogText).captured(1);
    const QRegularExpression kidsOf(QStringLiteral("\\b%1 0 obj\\s*<<.*?/Kids\\s*\\[([^\\]]*)\\]").arg(pages),
                                    QRegularExpression::DotMatchesEverythingOption);
    QStringList pageObjects;
    for (auto it = QRegularExpression(QStringLiteral("(\\d+) 0 R")).globalMatch(kidsOf.match(text).captured(1)); it.hasNext();)
        pageObjects << it.next().captured(1);
    if (catalogText.isEmpty() || pageObjects.isEmpty())
        return false;

    const int first = objectCount.toInt();
    const int outlines = first;
    QByteArray update = "\n";
    std::vector<qint64> offsets;
    const auto object = [&](int number, const QByteArray &body) {
        offsets.push_back(pdf.size() + update.size());
        update += QByteArray::number(number) + " 0 obj\n<<" + body + ">>\nendobj\n";
    };
    const int count = int(found.size());
    object(outlines, "/Type /Outlines /First " + QByteArray::number(first + 1) + " 0 R /Last "
                         + QByteArray::number(first + count) + " 0 R /Count " + QByteArray::number(count));
    for (int i = 0; i < count; ++i) {
        const Section &section = found[size_t(i)];
        if (section.page >= pageObjects.size())
            return false;
        QByteArray body = "/Title " + pdfText(section.title) + " /Parent " + QByteArray::number(outlines) + " 0 R";
        if (i > 0)
            body += " /Prev " + QByteArray::number(first + i) + " 0 R";
        if (i + 1 < count)
            body += " /Next " + QByteArray::number(first + i + 2) + " 0 R";
        const qreal y = pageHeight - topMargin - section.top * pointsPerPixel;
        body += " /Dest [" + pageObjects.at(section.page).toLatin1() + " 0 R /XYZ 0 "
                + QByteArray::number(qRound(y)) + " 0]";
        object(first + 1 + i, body);
    }
    object(catalog.toInt(), catalogText.toLatin1() + " /Outlines " + QByteArray::number(outlines)
                                + " 0 R /PageMode /UseOutlines");

    const qint64 xref = pdf.size() + update.size();
    const auto entry = [](qint64 offset) { return QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n"; };
    update += "xref\n0 1\n0000000000 65535 f \n";
    update += catalog.toLatin1() + " 1\n" + entry(offsets.back());
    update += QByteArray::number(first) + ' ' + QByteArray::number(count + 1) + '\n';
    for (size_t i = 0; i + 1 < offsets.size(); ++i)
        update += entry(offsets[i]);
    update += "trailer\n<< /Size " + QByteArray::number(first + count + 1) + " /Root " + catalog.toLatin1() + " 0 R";
    const QString infoObject = last(info);
    if (!infoObject.isEmpty())
        update += " /Info " + infoObject.toLatin1() + " 0 R";
    update += " /Prev " + previous.toLatin1() + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return file.write(update) == update.size() && file.flush();
}

// Reads every picture the text shows from the folder into the document's own
// resources, which the copy that print() lays out keeps. Returns the names of
// those that could not be read.
QStringList addPictures(QTextDocument &document, const QDir &folder)
{
    QStringList missing;
    QSet<QString> seen;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            if (seen.contains(name))
                continue;
            seen.insert(name);
            const QImage picture(folder.filePath(name));
            if (picture.isNull())
                missing << name;
            else
                document.addResource(QTextDocument::ImageResource, QUrl(name), withoutBlackBands(picture));
        }
    }
    return missing;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: qz_manualpdf <manual.md> <output.pdf>\n";
        return 2;
    }
    const QString sourcePath = QString::fromLocal8Bit(argv[1]);
    const QString outputPath = QString::fromLocal8Bit(argv[2]);

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err << "manualpdf: cannot read " << sourcePath << "\n";
        return 1;
    }
    QTextDocument document;
    document.setDefaultFont(QFont(TextFace, 10));
    document.setMarkdown(QString::fromUtf8(source.readAll()), QTextDocument::MarkdownDialectGitHub);
    const QStringList unprintable = nameFaces(document);
    if (!unprintable.isEmpty()) {
        err << "manualpdf: the manual's faces cannot print " << unprintable.join(QStringLiteral(", "))
            << " (the faces come with fonts-dejavu-core)\n";
        return 1;
    }

    // Pictures are named relative to the manual's folder.
    const QStringList missing = addPictures(document, QFileInfo(sourcePath).absoluteDir());
    if (!missing.isEmpty()) {
        err << "manualpdf: pictures not found: " << missing.join(QStringLiteral(", ")) << "\n";
        return 1;
    }

    // Written beside its final name first, so that a failed run leaves no
    // half-written manual behind.
    const QString unfinishedPath = outputPath + QStringLiteral(".tmp");
    std::vector<Section> found = sections(document);
    if (found.empty()) {
        err << "manualpdf: the manual has no sections\n";
        return 1;
    }
    const qreal marginMm = 18;
    bool written = false;
    qreal pointsPerPixel = 0;
    QRectF pagePoints;
    QRectF paintPoints;
    {
        QPdfWriter writer(unfinishedPath);
        writer.setTitle(QStringLiteral("QZ Editor Manual"));
        writer.setCreator(QStringLiteral("QZ Editor"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter));
        // The pages are laid out here rather than by print(), so that the
        // contents page and the outline know where each section stands. At
        // the screen's resolution a picture's pixels keep the size they
        // have on screen.
        writer.setResolution(96);
        document.documentLayout()->setPaintDevice(&writer);
        const QRect area = writer.pageLayout().paintRectPixels(writer.resolution());
        const QFont numberFont(TextFace, 9);
        const qreal footer = QFontMetricsF(numberFont, &writer).height() * 2;
        const qreal pageHeight = area.height() - footer;
        // The positions read below need the whole document laid out, while
        // the layout only catches up with an edit as far as it is drawn:
        // drawing it all once into a throwaway recording does that.
        const auto layOut = [&] {
            document.setPageSize(QSizeF(area.width(), pageHeight));
            QPicture recording;
            QPainter painter(&recording);
            document.drawContents(&painter);
        };
        QTextTable *contents = insertContents(document, found);
        layOut();
        keepPiecesWhole(document, pageHeight, layOut);
        placeSections(pageHeight, found);
        fillPageNumbers(contents, found);
        layOut();

        QPainter painter(&writer);
        const int pageCount = document.pageCount();
        for (int page = 0; page < pageCount; ++page) {
            if (page > 0)
                writer.newPage();
            painter.save();
            painter.translate(0, -page * pageHeight);
            document.drawContents(&painter, QRectF(0, page * pageHeight, area.width(), pageHeight));
            painter.restore();
            painter.setFont(numberFont);
            painter.drawText(QRectF(0, pageHeight, area.width(), footer), Qt::AlignRight | Qt::AlignBottom,
                             QString::number(page + 1));
        }
        written = painter.end();
        pointsPerPixel = 72.0 / writer.resolution();
        pagePoints = writer.pageLayout().fullRectPoints();
        paintPoints = writer.pageLayout().paintRectPoints();
    }
    written = written && addOutline(unfinishedPath, found, pointsPerPixel, pagePoints.height(), paintPoints.top());
    QFile::remove(outputPath);
    if (!written || !QFileInfo(unfinishedPath).size() || !QFile::rename(unfinishedPath, outputPath)) {
        err << "manualpdf: cannot write " << outputPath << "\n";
        QFile::remove(unfinishedPath);
        return 1;
    }
    return 0;
}
