// The main form and its command table live here.
