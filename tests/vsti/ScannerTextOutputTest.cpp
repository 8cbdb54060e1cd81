/*
 * Checks the reader for the scanner's line-based text output, from single lines up to whole files.
 * Most tests put text in a memory buffer, read it and compare the status and the instruments that
 * came out. Together they fix what happens when the output breaks off or exceeds a cap: the status
 * turns to Malformed, and instruments already read in full are kept.
 */
#include "vsti/ScannerTextOutput.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// The path and the VST2 flag aren't part of the text; the reader copies them into the records.
ScannerTextOutput::Result readText(const QByteArray &text)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    return ScannerTextOutput::read(buffer, "/plugins/Synth.dll", true);
}

QList<QByteArray> names(const ScannerTextOutput::Result &result)
{
    QList<QByteArray> names;
    for (const VSTiScanRecord &record : result.records)
        names << record.name;
    return names;
}

TEST(ScannerTextOutputTest, ReadsInstrumentsWithParametersAndGroups)
{
    // Trailing blanks and CR LF line ends read the same as clean lines.
    const ScannerTextOutput::Result result = readText("2\r\n"
                                                      "  Bass Synth \r\n"
                                                      "2\n"
                                                      "7\n"
                                                      "Cutoff\n"
                                                      "2\n"
                                                      "Filter\t\n"
                                                      "Env\n"
                                                      "-12 \r\n"
                                                      "Volume\n"
                                                      "0\n"
                                                      "Pad\n"
                                                      "0");
    ASSERT_EQ(result.status, ScannerTextOutput::Status::Complete);
    // Stops the test on a wrong size, because the at() calls below need both records.
    ASSERT_EQ(result.records.size(), 2);

    const VSTiScanRecord &bass = result.records.at(0);
    EXPECT_EQ(bass.name, "Bass Synth");
    EXPECT_EQ(bass.pluginPath, "/plugins/Synth.dll");
    EXPECT_TRUE(bass.vst2);
    ASSERT_EQ(bass.parameters.size(), 2);
    EXPECT_EQ(bass.parameters.at(0).id, 7);
    EXPECT_EQ(bass.parameters.at(0).name, "Cutoff");
    EXPECT_EQ(bass.parameters.at(0).groupNames, (QList<QByteArray>{"Filter", "Env"}));
    EXPECT_EQ(bass.parameters.at(1).id, -12);
    EXPECT_EQ(bass.parameters.at(1).name, "Volume");
    EXPECT_TRUE(bass.parameters.at(1).groupNames.isEmpty());

    EXPECT_EQ(result.records.at(1).name, "Pad");
    EXPECT_TRUE(result.records.at(1).parameters.isEmpty());
}

TEST(ScannerTextOutputTest, OutcomeOfIrregularOutputs)
{
    using Status = ScannerTextOutput::Status;
    // A record counts only once it is whole: in "2, A, 0, B, x" A is kept and B is dropped.
    // Negative counts act as zero. An empty name uses up one of the announced instruments without
    // a parameter count after it, so a count of 3 is met by empty, A, empty. 4294967297 would
    // become 1 if cut to 32 bits, so it must be refused as a count.
    const struct {
        const char *what;
        QByteArray text;
        Status status;
        QList<QByteArray> names;
    } cases[] = {
        {"empty file", "", Status::Missing, {}},
        {"count not a number", "two\nSynth\n0\n", Status::CountNotNumber, {}},
        {"count with trailing text", "1 x\nSynth\n0\n", Status::CountNotNumber, {}},
        {"count only, zero", "0\n", Status::Complete, {}},
        {"negative count", "-3\n", Status::Complete, {}},
        {"second instrument missing", "2\nA\n0\n", Status::Malformed, {"A"}},
        {"file ends after a name", "1\nA\n", Status::Malformed, {}},
        {"parameter count not a number", "2\nA\n0\nB\nx\n", Status::Malformed, {"A"}},
        {"parameter id not a number", "1\nA\n1\nid\nCutoff\n0\n", Status::Malformed, {}},
        {"group count not a number", "1\nA\n1\n5\nCutoff\nnone\n", Status::Malformed, {}},
        {"group names missing", "1\nA\n1\n5\nCutoff\n3\nG1\n", Status::Malformed, {}},
        {"empty name line is a block", "3\n\nA\n0\n\n", Status::Complete, {"A"}},
        {"negative parameter count", "1\nA\n-1\n", Status::Complete, {"A"}},
        {"count beyond 32 bits", "4294967297\nA\n0\n", Status::CountNotNumber, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ScannerTextOutput::Result result = readText(c.text);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(names(result), c.names);
    }
}

// The flag is what tells an empty line from the end of the input, as both return empty text.
TEST(ScannerTextOutputTest, ReadLineStopsAtEndAndStaysThere)
{
    QBuffer buffer;
    buffer.setData("one \r\n\ntwo");
    buffer.open(QIODevice::ReadOnly);
    bool atEnd = false;
    EXPECT_EQ(readScannerLine(buffer, atEnd), "one");
    EXPECT_EQ(readScannerLine(buffer, atEnd), "");
    EXPECT_FALSE(atEnd);
    // The last line has no line end but is still a full line, so the flag is set only by the next
    // read, which finds nothing.
    EXPECT_EQ(readScannerLine(buffer, atEnd), "two");
    EXPECT_FALSE(atEnd);
    EXPECT_EQ(readScannerLine(buffer, atEnd), "");
    EXPECT_TRUE(atEnd);

    buffer.seek(0); // a set end flag reads nothing more
    EXPECT_EQ(readScannerLine(buffer, atEnd), "");
    EXPECT_EQ(buffer.pos(), 0);
}

TEST(ScannerTextOutputTest, MissingFileReadsAsMissing)
{
    // A file that can't be opened gives the same status as an empty one.
    EXPECT_EQ(ScannerTextOutput::readFile(QStringLiteral("/nonexistent/SynthScout.txt"), "x", false).status,
              ScannerTextOutput::Status::Missing);
}

} // namespace

TEST(ScannerTextOutputTest, OutputsPastTheirCapsAreMalformedAndReadNoFurther)
{
    const qint64 line = ScannerTextOutput::MaxLineLength;
    // A complete instrument placed before the faulty part, to show that it survives.
    const QByteArray first = "First\n0\n";
    // The shortest parameter there is: id, name and no groups. It is repeated with the same id,
    // which the reader accepts.
    const QByteArray parameter = "1\nP\n0\n";
    struct Case
    {
        const char *what;
        QByteArray text;
        ScannerTextOutput::Status status;
        QList<QByteArray> names;
    };
    // Pairs of cases sit on either side of a cap. The line cap counts only the text, so a name of
    // exactly that length passes with LF and with CR LF, and one more character fails. In the last
    // case the count fits 32 bits and each name is 1000 long, so it is the total size that ends
    // the reading.
    const Case cases[] = {
        {"a name as long as a line can be", "2\n" + first + QByteArray(line, 'n') + "\n0\n",
         ScannerTextOutput::Status::Complete, {"First", QByteArray(line, 'n')}},
        {"a name as long as a line can be, ended by CR LF", "2\r\n" + first + QByteArray(line, 'n') + "\r\n0\r\n",
         ScannerTextOutput::Status::Complete, {"First", QByteArray(line, 'n')}},
        {"a name line past the cap", "2\n" + first + QByteArray(line + 1, 'n') + "\n0\n",
         ScannerTextOutput::Status::Malformed, {"First"}},
        {"a name line of 20 MB", "2\n" + first + QByteArray(20 * 1024 * 1024, 'n') + "\n0\n",
         ScannerTextOutput::Status::Malformed, {"First"}},
        {"as many parameters as an instrument may have",
         "1\nMany\n" + QByteArray::number(ScannerTextOutput::MaxParameters) + "\n"
             + parameter.repeated(ScannerTextOutput::MaxParameters),
         ScannerTextOutput::Status::Complete, {"Many"}},
        {"one parameter more",
         "2\n" + first + "Many\n" + QByteArray::number(ScannerTextOutput::MaxParameters + 1) + "\n"
             + parameter.repeated(ScannerTextOutput::MaxParameters + 1),
         ScannerTextOutput::Status::Malformed, {"First"}},
        {"an output past its size",
         "2000000000\n" + (QByteArray(1000, 'n') + "\n0\n").repeated(ScannerTextOutput::MaxSize / 1000 + 10),
         ScannerTextOutput::Status::Malformed, {}},
    };
    for (const Case &c : cases) {
        const ScannerTextOutput::Result result = readText(c.text);
        EXPECT_EQ(result.status, c.status) << c.what;
        // An empty list here means that only an upper bound is checked. Each record of that case
        // takes 1003 bytes (1000 for the name, then a line end, "0" and another line end), so
        // fewer than MaxSize / 1000 can fit within the cap.
        if (c.names.isEmpty())
            EXPECT_LE(result.records.size(), ScannerTextOutput::MaxSize / 1000) << c.what;
        else
            EXPECT_EQ(names(result), c.names) << c.what;
    }
}
