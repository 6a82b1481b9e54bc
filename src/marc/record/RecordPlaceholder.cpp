// The MARC record classes live here.
