// A deliberate data race between main() and a QThread's run(), on a plain int
// with no lock and no atomic. tools/run-tsan.sh runs this under the thread
// sanitizer with the project's suppressions and fails unless the race is
// reported: a suppression broad enough to hide it (one that matches any frame
// in the toolkit's core library, where QThread starts run()) would hide every
// race on our own threads too.
#include <QThread>

namespace {

int shared = 0;

class Racer : public QThread
{
protected:
    void run() override { shared = 1; }
};

} // namespace

int main()
{
    Racer racer;
    racer.start();
    // The thread's write and this one are ordered by nothing; whichever comes
    // first, the sanitizer sees two unordered writes.
    shared = 2;
    racer.wait();
    return shared == 0 ? 1 : 0;
}
