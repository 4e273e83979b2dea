// Vantile's native host: the entry only starts the host.
#include "host/host.hpp"

int main(int argc, char** argv) {
  vantile::host::run(argc, argv);
}
