// The compiled-in skin images: every image the windows load exists under
// ":/images/" with its size, colour type and rows, stored in the form that
// is quickest to read at start, and the rows of a button really differ, so
// that the user sees the button change state.
#include "controls/SkinImage.h"
#include "controls/SkinResources.h"
#include "tests/controls/SkinImageTable.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Puts together the byte order PNG uses for its numbers: 00 00 01 D6 gives 470. The step through
// quint8 matters where char is signed, since a byte of 0x80 or more would otherwise spread its
// sign bit over the higher bytes. The caller makes sure that four bytes exist from the given
// position.
quint32 bigEndian32(const QByteArray &bytes, int at)
{
    return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16)
           | (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
}

// Share of the pixels of two equal-sized cells that differ clearly in any channel.
double differingShare(const QImage &a, const QImage &b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The largest of the four channel differences decides, so a change in alpha alone
            // counts as much as a change of colour.
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (d > 40)
                ++differing;
        }
    }
    return double(differing) / (a.width() * a.height());
}

class SkinImagesTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite, so that the resources are installed before a
    // ":/images/" path is opened.
    static void SetUpTestSuite() { SkinResources::install(); }
};

TEST_F(SkinImagesTest, EveryImageHasItsSizeColourTypeAndRows)
{
    for (const SkinImageEntry &entry : skinImageEntries) {
        SCOPED_TRACE(entry.fileName);
        QFile file(skinImagePath(entry));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The signature takes 8 bytes and the header chunk 25 (length, type, 13 bytes of data,
        // checksum). With 33 bytes present, the fixed positions up to 25 read below are in range.
        ASSERT_GE(bytes.size(), 33);
        ASSERT_EQ(bytes.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        ASSERT_EQ(bytes.mid(12, 4), QByteArray("IHDR"));
        EXPECT_EQ(bigEndian32(bytes, 16), quint32(entry.width));
        EXPECT_EQ(bigEndian32(bytes, 20), quint32(entry.height));
        EXPECT_EQ(int(quint8(bytes[24])), 8) << "bit depth";
        // No row filtered: the reader's quickest path (see tools/skingen).
        ASSERT_EQ(int(quint8(bytes[25])), int(entry.colourType)) << "colour type (2 RGB, 6 RGBA)";
        // A chunk is its length, its four-letter type and then its data. The data therefore starts
        // 4 bytes after the type is found, and the length stands 8 bytes before the data.
        const int dataAt = bytes.indexOf("IDAT") + 4;
        const int dataSize = int(bigEndian32(bytes, dataAt - 8));
        // PNG puts one filter byte in front of the pixels of a row, hence the extra 1: 470 Rgb
        // pixels make 1411 bytes.
        const int rowBytes = entry.width * bytesPerPixel(entry.colourType) + 1;
        // qUncompress() expects the unpacked size as four big-endian bytes ahead of the zlib
        // stream. PNG stores the bare stream, so that size is put in front here.
        QByteArray sized(4, '\0');
        qToBigEndian(quint32(rowBytes * entry.height), sized.data());
        const QByteArray rows = qUncompress(sized + bytes.mid(dataAt, dataSize));
        ASSERT_EQ(rows.size(), rowBytes * entry.height) << "one image data chunk holds every row";
        for (int y = 0; y < entry.height; ++y)
            ASSERT_EQ(int(rows[y * rowBytes]), 0) << "filter of row " << y;

        // From here on the image goes through the reader the program uses, after the raw bytes
        // have been checked.
        const QPixmap pixmap = SkinImage::read(skinImagePath(entry));
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), QSize(entry.width, entry.height));
        // The expectation comes from the translucent flag and not from the colour type: an opaque
        // Rgba file must also come out without an alpha channel.
        EXPECT_EQ(pixmap.hasAlphaChannel(), entry.translucent) << "an image without transparent pixels reads as opaque";
        EXPECT_EQ(entry.height % entry.rows, 0) << "rows of " << entry.height / entry.rows << " pixels";
    }
}

TEST_F(SkinImagesTest, EveryStateRowOfASpriteLooksDifferent)
{
    for (const SkinImageEntry &entry : skinImageEntries) {
        if (entry.rows < 2)
            continue;
        SCOPED_TRACE(entry.fileName);
        // One common format, so that the pixels of Rgb and Rgba files are compared in the same
        // way.
        const QImage image = QImage(skinImagePath(entry)).convertToFormat(QImage::Format_ARGB32);
        const int rowHeight = entry.height / entry.rows;
        for (int i = 0; i < entry.rows; ++i) {
            // Starting at i + 1 takes each pair once: three rows give 0-1, 0-2 and 1-2.
            for (int j = i + 1; j < entry.rows; ++j) {
                const QImage a = image.copy(0, i * rowHeight, entry.width, rowHeight);
                const QImage b = image.copy(0, j * rowHeight, entry.width, rowHeight);
                // More than a twentieth of the cell has to change. A cell of 19 by 18 has 342
                // pixels, so at least 18 of them must differ.
                EXPECT_GT(differingShare(a, b), 0.05) << "rows " << i << " and " << j;
            }
        }
    }
}

TEST_F(SkinImagesTest, ResourceFolderHoldsExactlyTheSkinImages)
{
    QStringList expected;
    for (const SkinImageEntry &entry : skinImageEntries)
        expected << QString::fromLatin1(entry.fileName);
    // The table is not in alphabetical order, so both lists are sorted the same way before they
    // are compared. A missing file, an extra file and a name listed twice in the table then all
    // show up as a difference.
    expected.sort();
    QStringList present = QDir(QStringLiteral(":/images")).entryList(QDir::Files);
    present.sort();
    EXPECT_EQ(present, expected);
}

} // namespace
