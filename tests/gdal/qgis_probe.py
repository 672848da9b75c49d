"""Loads vector layers in QGIS, headless, with its "ogr" provider, as a user
adds them, and prints one JSON object: for each layer address given, what
QGIS shows of it (valid, feature count, the abstract of its metadata, its
HTML metadata), and every line that QGIS's message log received meanwhile.
GDAL's own messages, which QGIS leaves to GDAL's default handler, go to
standard error.

    /usr/bin/python3 qgis_probe.py 'DB.NDX|layername=lines' ...

Run by the QGIS tests (test_qgis.py) in a process of its own, with
QT_QPA_PLATFORM=offscreen and GDAL_DRIVER_PATH set by the caller."""

import json
import os
import sys


def main(addresses):
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    import qgis.core as qgis
    app = qgis.QgsApplication([], False)
    app.initQgis()
    log = []
    qgis.QgsApplication.messageLog().messageReceived.connect(
        lambda text, tag, level: log.append({"tag": tag, "level": int(level), "text": text}))
    layers = []
    for address in addresses:
        layer = qgis.QgsVectorLayer(address, "probe", "ogr")
        layers.append({"address": address, "valid": layer.isValid(),
                       "feature_count": layer.featureCount(),
                       "abstract": layer.metadata().abstract(),
                       "html": layer.htmlMetadata()})
        del layer
    app.processEvents()
    print(json.dumps({"layers": layers, "log": log}))
    app.exitQgis()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
