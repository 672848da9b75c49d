"""OUT/catalog.gpkg: the `catalog` layer of the shelf opened as one GDAL
dataset (`DORVA:SHELF`, with RECURSIVE=YES for --recursive), one feature
per database with the check's figures, its coordinate system and its
footprint. Written by one task, under a temporary name, and renamed; its
time stamps are the newest modification time of the shelf's files (the
dataset's file list), so that the same shelf gives the same bytes."""

import os

from shelfconv import geopackage, locate

CATALOG = "catalog.gpkg"
CATALOG_LAYER = "catalog"


def write_catalog(settings):
    """The task: OUT/catalog.gpkg; returns GDAL's warnings, its failures and
    whether the catalog was written."""
    gdal = locate.worker_gdal(settings["plugin_folder"])
    options = ["RECURSIVE=YES"] if settings["recursive"] else []
    writer = geopackage.Writer(gdal)
    return writer.write(b"DORVA:" + os.fsencode(settings["shelf"]), None,
                        os.path.join(settings["out"], CATALOG), {"layers": [CATALOG_LAYER]},
                        options)
