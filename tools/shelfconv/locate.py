"""Where convert-shelf finds quintaro and the DORVA plugin, in the client
and again in each worker, which has the client's answer but not its
environment: a worker of a cluster elsewhere has QUINTARO installed and
finds both where the package puts them."""

import os
import shutil

PLUGIN = "ogr_DORVA.so"


def source_tree(script):
    """The root of the source tree when `script` is its tools/convert-shelf,
    else None."""
    tools = os.path.dirname(os.path.abspath(script))
    root = os.path.dirname(tools)
    if os.path.basename(tools) == "tools" and os.path.isfile(os.path.join(root, "CMakeLists.txt")):
        return root
    return None


def find_quintaro(script):
    """The quintaro to run: the one named by $QUINTARO, beside the script,
    in build/ or build-sample/ of the source tree, or on PATH (None when
    there is none)."""
    named = os.environ.get("QUINTARO")
    if named:
        return os.path.abspath(named)
    here = os.path.dirname(os.path.abspath(script))
    candidates = [os.path.join(here, "quintaro")]
    root = source_tree(script)
    if root:
        candidates += [os.path.join(root, "build", "quintaro"),
                       os.path.join(root, "build-sample", "quintaro")]
    for path in candidates:
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return path
    found = shutil.which("quintaro")
    return os.path.abspath(found) if found else None


def find_plugin_folder(script):
    """The folder GDAL is to load the DORVA plugin from: $GDAL_DRIVER_PATH
    when set, the source tree's build/gdalplugins when the script runs from
    one that has the plugin, else None (GDAL's own plugin folder, where the
    package installs it)."""
    named = os.environ.get("GDAL_DRIVER_PATH")
    if named:
        return named
    root = source_tree(script)
    if root:
        folder = os.path.join(root, "build", "gdalplugins")
        if os.path.isfile(os.path.join(folder, PLUGIN)):
            return folder
    return None


def worker_quintaro(path):
    """In a worker: the client's quintaro when this machine has it at the
    same path, else the one on PATH."""
    if path and os.path.isfile(path) and os.access(path, os.X_OK):
        return path
    found = shutil.which("quintaro")
    if not found:
        raise RuntimeError("quintaro is not installed on worker %s (not at %s, nor on PATH)"
                           % (os.uname().nodename, path))
    return found


def worker_gdal(plugin_folder):
    """In a worker: GDAL's bindings with the DORVA driver registered, from
    the client's plugin folder when this machine has it, else from GDAL's
    own. Settings made in the client after a worker started do not reach
    it, so each task calls this first."""
    usable = plugin_folder if plugin_folder and all(
        os.path.isdir(f) for f in plugin_folder.split(":") if f) else None
    if usable and os.environ.get("GDAL_DRIVER_PATH") != usable:
        os.environ["GDAL_DRIVER_PATH"] = usable
    from osgeo import gdal  # registers the drivers on first import
    if gdal.GetDriverByName("DORVA") is None:
        if usable:
            gdal.SetConfigOption("GDAL_DRIVER_PATH", usable)
        gdal.AllRegister()
    if gdal.GetDriverByName("DORVA") is None:
        raise RuntimeError("GDAL has no DORVA driver on worker %s (%s)" % (
            os.uname().nodename,
            "GDAL_DRIVER_PATH=" + usable if usable else "GDAL's own plugin folder"))
    return gdal
