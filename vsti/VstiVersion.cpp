// Keeps the library non-empty while its folder fills.
namespace vsti { int libraryVersion() { return 1; } }
