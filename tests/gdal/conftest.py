"""Fixtures of the DORVA driver tests.

The tests run through Debian's GDAL Python bindings (/usr/bin/python3) and
tools (ogrinfo, ogr2ogr) with the plugin that the build made; ctest sets
GDAL_DRIVER_PATH to its directory and QUINTARO_BINARY, QUINTARO_MAKE_DORVA
and QUINTARO_SOURCE_DIR. Run by hand, the variables that are not set point
into the build directory build/ of the source tree (QUINTARO_BUILD_DIR
names another):

    /usr/bin/python3 -m pytest -p no:cacheprovider tests/gdal [-k NAME]

Fixtures:
  plugin_dir     the directory holding the built ogr_DORVA.so
  gdal           osgeo.gdal with exceptions on and the DORVA driver loaded
  converter      the quintaro binary
  make_dorva     the database writer (make_dorva DESCRIPTION OUT/NAME)
  converted      converted(NAME): a temporary copy of sample NAME, converted
                 by the program in line mode; a Converted with the paths of
                 its files (ndx, prj or None, dig, att, sit)
  make_database  make_database(DESCRIPTION_TEXT, NAME="DB"): writes a
                 database from a make_dorva description into a fresh
                 directory and returns the path of its NAME.NDX
"""

import dataclasses
import os
import pathlib
import shutil

import pytest

import dorva_support

# Defaults for a run by hand, before GDAL is loaded (it reads
# GDAL_DRIVER_PATH when it registers its drivers).
_BUILD_DIR = pathlib.Path(os.environ.get("QUINTARO_BUILD_DIR",
                                         dorva_support.SOURCE_DIR / "build"))
os.environ.setdefault("GDAL_DRIVER_PATH", str(_BUILD_DIR / "gdalplugins"))
os.environ.setdefault("QUINTARO_BINARY", str(_BUILD_DIR / "quintaro"))
os.environ.setdefault("QUINTARO_MAKE_DORVA", str(_BUILD_DIR / "make_dorva"))
os.environ.setdefault("PYTHONDONTWRITEBYTECODE", "1")


def _required_path(variable):
    value = os.environ.get(variable)
    if not value:
        pytest.fail(f"{variable} is not set (the tests run through ctest)")
    path = pathlib.Path(value)
    if not path.exists():
        pytest.fail(f"{variable}={value} does not exist: build first")
    return path


@pytest.fixture(scope="session")
def plugin_dir():
    directory = _required_path("GDAL_DRIVER_PATH")
    assert (directory / "ogr_DORVA.so").is_file(), f"no ogr_DORVA.so in {directory}"
    return directory


@pytest.fixture(scope="session")
def gdal(plugin_dir):
    from osgeo import gdal as osgeo_gdal
    osgeo_gdal.UseExceptions()
    osgeo_gdal.AllRegister()
    assert osgeo_gdal.GetDriverByName("DORVA") is not None, \
        f"GDAL did not load the DORVA driver from {plugin_dir}"
    return osgeo_gdal


@pytest.fixture(scope="session")
def converter():
    return _required_path("QUINTARO_BINARY")


@pytest.fixture(scope="session")
def make_dorva():
    return _required_path("QUINTARO_MAKE_DORVA")


@dataclasses.dataclass
class Converted:
    name: str
    directory: pathlib.Path
    ndx: pathlib.Path
    prj: pathlib.Path | None
    dig: pathlib.Path
    att: pathlib.Path
    sit: pathlib.Path


@pytest.fixture(scope="session")
def converted(tmp_path_factory, converter):
    cache = {}

    def convert(name):
        if name not in cache:
            directory = tmp_path_factory.mktemp(f"converted-{name}")
            for path in dorva_support.SAMPLES_DIR.glob(f"{name}.*"):
                shutil.copy(path, directory)
            with open(directory / f"{name}.answers", "rb") as answers:
                dorva_support.run([converter], cwd=directory, stdin=answers)
            prj = directory / f"{name}.prj"
            cache[name] = Converted(name, directory, directory / f"{name}.NDX",
                                    prj if prj.exists() else None,
                                    directory / f"{name}.DIG", directory / f"{name}.ATT",
                                    directory / f"{name}.SIT")
        return cache[name]

    return convert


@pytest.fixture
def make_database(tmp_path, make_dorva):
    def make(description, name="DB"):
        (tmp_path / f"{name}.dorva").write_text(description)
        dorva_support.run([make_dorva, tmp_path / f"{name}.dorva", tmp_path / name])
        return tmp_path / f"{name}.NDX"

    return make
