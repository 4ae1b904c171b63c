// The process entry of torven: the command line as text, handed to run_main.
#include "platform/arguments.hpp"
#include "run_main.hpp"

int main(int argc, char** argv) {
    return torven::run_main(torven::arguments_from_argv(argc, argv));
}
