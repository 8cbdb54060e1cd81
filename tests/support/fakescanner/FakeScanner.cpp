// A stand-in for the outside plug-in scanner, for tests and benchmarks.
//
// Usage: <program> <plug-in file> <text output> <structure output>
//
// The plug-in file is a fixture that scripts this run. Lines beginning with
// "@@" are directives; every other line belongs to the section opened by the
// last section directive and is copied byte for byte (CR included):
//
//   @@exit N          exit with code N (default 3, "not an instrument")
//   @@crash           terminate abnormally
//   @@hang            never finish (the caller's time-out must kill it)
//   @@text            the following lines are the text output
//   @@structure       the following lines are the structure output
//   @@side NAME       the following lines go to NAME beside the plug-in file
//   @@end             closes the current section
//
// An output is written only when its section is present. Every run appends one
// line to "scanner-runs.log" beside this program: the program's file name, the
// argument count, each argument, and whether the text and structure outputs
// already existed when the run began (1 or 0), separated by tabs.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Script {
    int exitCode = 3;
    bool crash = false;
    bool hang = false;
    std::map<std::string, std::string> sections; // "text", "structure" or "side:NAME"
};

std::string readWholeFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeWholeFile(const fs::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

std::string withoutLineEnd(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

Script parseScript(const std::string &fixture)
{
    Script script;
    std::string *section = nullptr;
    size_t pos = 0;
    while (pos < fixture.size()) {
        size_t next = fixture.find('\n', pos);
        next = next == std::string::npos ? fixture.size() : next + 1;
        const std::string line = fixture.substr(pos, next - pos);
        pos = next;
        if (line.compare(0, 2, "@@") != 0) {
            if (section)
                *section += line;
            continue;
        }
        const std::string directive = withoutLineEnd(line.substr(2));
        section = nullptr;
        if (directive.compare(0, 5, "exit ") == 0)
            script.exitCode = std::atoi(directive.c_str() + 5);
        else if (directive == "crash")
            script.crash = true;
        else if (directive == "hang")
            script.hang = true;
        else if (directive == "text" || directive == "structure")
            section = &script.sections[directive];
        else if (directive.compare(0, 5, "side ") == 0)
            section = &script.sections["side:" + directive.substr(5)];
    }
    return script;
}

void logRun(int argc, char **argv)
{
    const fs::path self(argv[0]);
    std::string line = self.filename().string() + '\t' + std::to_string(argc - 1);
    for (int i = 1; i < argc; ++i)
        line += '\t' + std::string(argv[i]);
    for (int i = 2; i <= 3; ++i)
        line += (i < argc && fs::exists(argv[i])) ? "\t1" : "\t0";
    std::ofstream log(self.parent_path() / "scanner-runs.log", std::ios::binary | std::ios::app);
    log << line << '\n';
}

} // namespace

int main(int argc, char **argv)
{
    logRun(argc, argv);
    if (argc != 4)
        return 100;

    const fs::path plugin(argv[1]);
    const Script script = parseScript(readWholeFile(plugin));

    for (const auto &[key, bytes] : script.sections) {
        if (key == "text")
            writeWholeFile(argv[2], bytes);
        else if (key == "structure")
            writeWholeFile(argv[3], bytes);
        else
            writeWholeFile(plugin.parent_path() / key.substr(5), bytes);
    }

    if (script.crash)
        std::abort();
    if (script.hang) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(10));
    }
    return script.exitCode;
}
