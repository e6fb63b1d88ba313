// Engine classes live in the package folders below.
