// Lays out the user manual, a Markdown file with the pictures beside it, and
// prints it to a PDF file. Run by the build; needs fonts but no screen.
//   qz_manualpdf <manual.md> <output.pdf>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextStream>
#include <QUrl>

namespace {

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
                document.addResource(QTextDocument::ImageResource, QUrl(name), picture);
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
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    document.setMarkdown(QString::fromUtf8(source.readAll()), QTextDocument::MarkdownDialectGitHub);

    // Pictures are named relative to the manual's folder.
    const QStringList missing = addPictures(document, QFileInfo(sourcePath).absoluteDir());
    if (!missing.isEmpty()) {
        err << "manualpdf: pictures not found: " << missing.join(QStringLiteral(", ")) << "\n";
        return 1;
    }

    // Written beside its final name first, so that a failed run leaves no
    // half-written manual behind.
    const QString partPath = outputPath + QStringLiteral(".part");
    {
        QPdfWriter writer(partPath);
        writer.setTitle(QStringLiteral("QZ Editor Manual"));
        writer.setCreator(QStringLiteral("QZ Editor"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
        document.print(&writer);
    }
    QFile::remove(outputPath);
    if (!QFileInfo(partPath).size() || !QFile::rename(partPath, outputPath)) {
        err << "manualpdf: cannot write " << outputPath << "\n";
        QFile::remove(partPath);
        return 1;
    }
    return 0;
}
