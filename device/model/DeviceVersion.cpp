// Keeps the library non-empty while its folders fill.
namespace device { int libraryVersion() { return 1; } }
