#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

// Hands a file to an opener program (for the manual, the desktop's opener,
// which finds the PDF viewer). The opener's exit status is its answer: a
// started opener is not yet an opened file, since the desktop's opener starts
// fine and then finds no viewer. Nothing blocks; the answer comes from the
// event loop.
class UrlOpener
{
public:
    enum class Outcome {
        Opened,
        NoOpener,     // no opener program could be started
        OpenerFailed, // the opener ran and reported that it could not open the file
    };
    using Finished = std::function<void(Outcome outcome)>;

    // The opener program, given the file as its one argument. An empty
    // program means the desktop's opener: xdg-open when it is installed,
    // otherwise whatever the toolkit's desktop services find.
    explicit UrlOpener(QString program = {});

    // Starts the opener and returns at once; finished runs once it has ended,
    // and not at all when context is gone by then.
    void operator()(const QUrl &url, QObject *context, Finished finished) const;

private:
    QString m_program;
};
