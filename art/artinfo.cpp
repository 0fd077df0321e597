// Holds the embedded pictures of the program.
namespace sondrel_art {
int linked = 1;
}
