// The owner of the programs' precompiled CLI11 (TervaneCommandLine.cmake); it
// compiles nothing else.
