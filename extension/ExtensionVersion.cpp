// Keeps the library non-empty while its folders fill.
namespace qz { int extensionLibraryVersion() { return 1; } }
