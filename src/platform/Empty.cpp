// Placeholder so that a subsystem folder with no code yet still builds a library.
