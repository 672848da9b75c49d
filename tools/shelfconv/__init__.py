"""convert-shelf's parts: the manifest of a shelf (manifest), the tasks the
workers run (convert), the catalog (catalog), OUT/shelf.jsonl (journal),
the progress bar and summary (progress), the run on a Dask cluster (run)
and where the program and the GDAL plugin are found (locate)."""
