// The owner of the suites' precompiled header (suite_pch.h); it compiles nothing else.
