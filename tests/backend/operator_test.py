"""The provider's own client library, as the operator of quorvel-backend, over TLS and without.

Usage: operator_test.py PATH-OF-quorvel-backend
"""

import datetime
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

import boto3
from boto3.dynamodb.conditions import Key
from botocore.config import Config
from botocore.exceptions import ClientError

PROGRAM = sys.argv.pop(1)
SECRET = "the operator's secret"
SCENE = {"UserId": {"S": "ann"}, "SceneId": {"S": "one"}}


class OverLoopback(unittest.TestCase):
    certificate = None

    def more_settings(self, folder):
        return []

    def setUp(self):
        folder = self.enterContext(tempfile.TemporaryDirectory())
        settings = ["backend.operator_key=operator", f"backend.operator_secret={SECRET}"]
        command = [PROGRAM, "--data", folder, "--port", "0"]
        for setting in settings + self.more_settings(folder):
            command += ["--set", setting]
        backend = self.enterContext(subprocess.Popen(command, stdout=subprocess.PIPE, text=True))
        self.addCleanup(backend.terminate)
        self.url = backend.stdout.readline().split()[-1]

    def connect(self, service, secret=SECRET, make=boto3.client):
        return make(service, endpoint_url=self.url, region_name="us-east-1", verify=self.certificate,
                    aws_access_key_id="operator", aws_secret_access_key=secret,
                    config=Config(retries={"total_max_attempts": 1}, proxies={}))

    def assert_refused(self, code, call, **arguments):
        with self.assertRaises(ClientError) as refusal:
            call(**arguments)
        self.assertEqual(refusal.exception.response["Error"]["Code"], code)

    def test_moderates_through_tables_and_indexes(self):
        table = self.connect("dynamodb", make=boto3.resource).Table("VelvaneComplaintRank")
        for scene, complaints in [("mild", 9), ("bad", 1000), ("worse", 1001)]:
            table.put_item(Item={"UserId": "ann", "SceneId": scene, "Status": "New",
                                 "Complaints": complaints})

        def to_review(status):
            page = table.query(IndexName="Status-Complaints-index", ScanIndexForward=False,
                               KeyConditionExpression=Key("Status").eq(status))
            return [item["SceneId"] for item in page["Items"]]

        self.assertEqual(to_review("New"), ["worse", "bad", "mild"])
        self.assertEqual(to_review("OK"), [])
        key = {"UserId": "ann", "SceneId": "bad"}
        table.update_item(Key=key, UpdateExpression="SET #s = :ok",
                          ExpressionAttributeNames={"#s": "Status"},
                          ExpressionAttributeValues={":ok": "OK"})
        self.assertEqual(table.get_item(Key=key)["Item"]["Status"], "OK")
        table.delete_item(Key={"UserId": "ann", "SceneId": "mild"})
        self.assertEqual(to_review("New"), ["worse"])

    def test_uses_buckets(self):
        storage = self.connect("s3")
        log = {"Bucket": "velvane-logs", "Key": "2024/2_0_76_(1)/us-east-1:a.wlp"}
        tag = storage.put_object(Body=b"\x00log", **log)["ETag"]
        self.assertEqual(storage.get_object(**log)["Body"].read(), b"\x00log")
        self.assertEqual(storage.head_object(**log)["ContentLength"], 4)
        self.assert_refused("304", storage.get_object, IfNoneMatch=tag, **log)

        answer = storage.delete_objects(Bucket=log["Bucket"], Delete={"Objects": [{"Key": log["Key"]}]})
        self.assertEqual(answer["Deleted"], [{"Key": log["Key"]}])
        self.assert_refused("NoSuchKey", storage.get_object, **log)

    def assert_writes_refused(self, database, storage):
        self.assert_refused("InvalidSignatureException", database.put_item,
                            TableName="VelvaneScenes", Item=SCENE)
        self.assert_refused("SignatureDoesNotMatch", storage.put_object,
                            Bucket="velvane-login", Key="mv.wt", Body=b"one")

    def test_refuses_a_wrong_secret(self):
        self.assert_writes_refused(self.connect("dynamodb", "guess"), self.connect("s3", "guess"))

    def test_refuses_an_altered_body(self):
        def alter(request, **_):
            body = request.body if isinstance(request.body, bytes) else request.body.read()
            request.body = body.replace(b"one", b"two")

        clients = [self.connect("dynamodb"), self.connect("s3")]
        for client in clients:
            client.meta.events.register("before-send", alter)
        self.assert_writes_refused(*clients)

    def test_refuses_a_stale_date(self):
        with mock.patch("botocore.auth.datetime") as clock:
            earlier = datetime.datetime.utcnow() - datetime.timedelta(minutes=20)
            clock.datetime.utcnow.return_value = earlier
            self.assert_writes_refused(self.connect("dynamodb"), self.connect("s3"))


class OverTls(OverLoopback):
    def more_settings(self, folder):
        self.certificate, key = f"{folder}/certificate.pem", f"{folder}/key.pem"
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ed25519", "-nodes", "-days", "1",
                        "-subj", "/CN=backend", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", key, "-out", self.certificate], check=True, capture_output=True)
        return [f"backend.certificate={self.certificate}", f"backend.private_key={key}"]


if __name__ == "__main__":
    unittest.main()
