// The updater's sequence lives here.
