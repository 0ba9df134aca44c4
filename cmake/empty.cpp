// A shared library needs one source of its own; its code comes from a static library.
