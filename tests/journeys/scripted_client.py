"""A scripted client of a journey's backend: it logs in as the app does, then speaks the backend's
own protocols through boto3, with the keys of its login or the operator's."""

import hashlib
import json
import time
import tomllib
import urllib.request

import boto3
from botocore.config import Config
from botocore.exceptions import ClientError


class Backend:
    """The backend whose data folder the journey hands to its scripted turns."""

    def __init__(self, folder):
        with open(f"{folder}/client-settings.toml", "rb") as file:
            self.settings = tomllib.load(file)["backend"]
        self.url = self.settings["url"]

    def post(self, path, body, headers=None):
        request = urllib.request.Request(
            self.url + path, json.dumps(body).encode(), method="POST",
            headers={"x-api-key": self.settings["api_key"], **(headers or {})})
        with urllib.request.urlopen(request) as answer:
            return json.loads(answer.read())

    def log_in(self, device):
        """Signs in as an app on `device` would: its user id, and the keys that sign its requests."""
        stamp = str(int(time.time() * 1000))
        password = hashlib.md5((self.settings["login_salt"] + stamp + device).encode()).hexdigest()
        login = self.post("/login", {"DuId": device, "FbTb": "", "Time": stamp, "Special": "",
                                     "Pw": password, "Ver": 1})
        keys = self.post("/", {"IdentityId": login["CuId"], "Logins": {"quorvel": login["Tok"]}},
                         {"X-Amz-Target": "AWSCognitoIdentityService.GetCredentialsForIdentity"})
        keys = keys["Credentials"]
        return login["CuId"], {"aws_access_key_id": keys["AccessKeyId"],
                               "aws_secret_access_key": keys["SecretKey"],
                               "aws_session_token": keys["SessionToken"]}

    def connect(self, service, keys):
        return boto3.client(service, endpoint_url=self.url, region_name="us-east-1",
                            config=Config(retries={"total_max_attempts": 1}, proxies={}), **keys)


def answer(call, **arguments):
    """The backend's refusal of a call, by its code, or "accepted"."""
    try:
        call(**arguments)
    except ClientError as refusal:
        return refusal.response["Error"]["Code"]
    return "accepted"
